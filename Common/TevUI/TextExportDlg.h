// The page on which the user chooses how exported text is separated: the field delimiter (tab,
// comma, space, semicolon or any other single character) and the text qualifier (double quote,
// single quote or none). The page stores nothing; its owner presets and reads the two characters.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QLineEdit;

class ORVEXA_EXPORT CTextExportDlg : public CCSHelpPPG {
    Q_OBJECT
public:
    static constexpr UINT IDD = 14000;
    // Controls: delimiter radios 14000..14004 (tab, comma, space, semicolon, other), qualifier
    // radios 14005..14007 (double, single, none), the other-delimiter edit 14008.
    enum : UINT {
        IDC_DELIM_TAB = 14000,
        IDC_DELIM_OTHER = 14004,
        IDC_QUAL_DOUBLE = 14005,
        IDC_QUAL_NONE = 14007,
        IDC_DELIM_OTHER_EDIT = 14008,
    };

    // The delimiter and qualifier lists (strings 14020 and 14021), loaded by the first page.
    static QString s_csDelimiters;
    static QString s_csQualifiers;

    CTextExportDlg(char delimiter = '\t', char qualifier = '"', QWidget* parent = nullptr);

    void SetDelimiter(char delimiter);
    char GetDelimiter() const;
    void SetTextQualifier(char qualifier);
    char GetTextQualifier() const;

    int delimiterChoice() const { return m_nDelimiter; }
    int qualifierChoice() const { return m_nQualifier; }
    QLineEdit* otherEdit() const { return m_editOther; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnDelimiterOther();
    void OnDelimiterNotOther();

private:
    void buildControls();

    QLineEdit* m_editOther = nullptr;
    int m_nDelimiter = 0;
    int m_nQualifier = 0;
    QString m_csOther;
};
