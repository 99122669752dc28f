// CTextObjectCtrl: the text object of report pages (also their header and footer lines). It draws
// its text in its font and colours, aligned and wrapped as set; while it is UI-active a plain-text
// editor fills it, and ending the edit (Esc, or the focus leaving) makes the change one undo task.
// The report generator fills it from the clipboard and from dropped text files (ITextObjectFile).
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/DrawObjects/DrawPainter.h"

#include <memory>
#include <optional>

class QPlainTextEdit;

namespace DrawObjects {

class ORVEXA_EXPORT CTextObjectCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CTextObjectCtrl();
    ~CTextObjectCtrl() override;

    // Registers the control and its page for creation by class id in this process (once).
    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CTextObjectCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members. A changed text is one undo task.
    QString GetText() { return m_text; }
    void SetText(const QString& text);
    SHORT GetAlignment() { return m_alignment; }
    void SetAlignment(SHORT alignment);
    BOOL GetWordWrap() { return m_wordWrap; }
    void SetWordWrap(BOOL on);
    BOOL GetTransparent() { return m_transparent; }
    void SetTransparent(BOOL on);
    // ITextObjectFile.
    BOOL PasteText();
    BOOL LoadFile(const char* path);

    // In-place editing: the editor fills the control until the edit ends.
    void UIActivate();
    void EndEdit();
    bool isUIActive() const;
    QPlainTextEdit* editor() const { return m_editor; }

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;

    HRESULT PreLoad(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    const GUID* const* GetRawPropPageIDs() const override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoPaste() override { return PasteText(); }
    void OnFontChanged() override;

    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class FilePart;

    void changed();
    void styleEditor();

    QString m_text;
    SHORT m_alignment = AlignLeft;
    BOOL m_wordWrap = TRUE;
    BOOL m_transparent = FALSE;
    QPlainTextEdit* m_editor = nullptr;
    QString m_editStart; // the editor's text as the edit began
    bool m_ending = false;
    std::optional<QString> m_loadedText; // read by PreLoad, taken by Load
    std::unique_ptr<FilePart> m_file;
};

} // namespace DrawObjects
