object Form1: TForm1
  Left = -$10
  Top = -32767
  BorderStyle = bsDialog
  ClientWidth = $7FFF
  Color = $00FF00
  Font.Charset = 0
  Font.Color = clRed
  Font.Height = -13
  Font.Name = 'Courier New'
  Font.Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut]
  object Edit1: TEdit
    TabOrder = 1
    Font.Style = []
  end
  object Button1: TButton OnClick = Button1Click end
  object XPManifest1: TXPManifest
  end
end
