// Moves the contents of a rich-text edit control into a memory block and back. Rich text is
// kept as Qt rich text (HTML); plain text as UTF-8.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QByteArray>

class QTextEdit;

namespace TevUtil {

// Stream formats.
constexpr int SF_TEXT = 0x0001;
constexpr int SF_RTF = 0x0002;        // the control's rich text (HTML here)
constexpr int SFF_SELECTION = 0x8000; // only the selection (saving) or replacing it (loading)

class ORVEXA_EXPORT CRichStream {
public:
    enum Mode { Idle = 0, Saving = 1, Loading = 2 };

    CRichStream() = default;
    CRichStream(const CRichStream&) = default;
    CRichStream& operator=(const CRichStream&) = default;
    virtual ~CRichStream();

    // The control's contents followed by one zero byte; a null array while another transfer of
    // this object runs.
    QByteArray Save(QTextEdit& control, int format);
    // Replaces the control's contents with the block (up to its first zero byte); true when
    // anything was read. A block in RTF is refused: there is no RTF reader.
    bool Load(QTextEdit& control, const QByteArray& block, int format);

    Mode mode() const { return m_mode; }

private:
    QByteArray m_file; // the memory file of the running transfer
    Mode m_mode = Idle;
};

} // namespace TevUtil
