object Form1: TForm1
  Left = 217
  Top = 154
  BorderStyle = bsSizeToolWin
  Caption = 'Ruvex'
  ClientHeight = 62
  ClientWidth = 138
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 121
    Height = 21
    TabOrder = 0
  end
  object Button1: TButton
    Left = 32
    Top = 32
    Width = 75
    Height = 25
    Caption = 'KILL!'
    TabOrder = 1
    OnClick = Button1Click
  end
  object XPManifest1: TXPManifest
  end
end
