object Form1: TForm1
  Caption = 'it''s' #13#10'x' +
    'Ärger € 😀'
  object Edit1: TEdit
    Text = #65#0#55357'!'
  end
  object Button1: TButton
    Caption = ''
    OnClick = Button1Click
  end
  object XPManifest1: TXPManifest
  end
end
