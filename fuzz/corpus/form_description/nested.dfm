object Panel1: TPanel
  object Panel2: TPanel
    Hint.Text = Some.Dotted.Name
    Tag = -9223372036854775808
    object Label1: TLabel
      Caption = 'deep'
    end
  end
  object Label2: TLabel
  end
end
