// The SEP table's column titles show whole in the grid's font, with the built-in titles and on an
// English site, whose concentration titles are longer than the type's own name the width was
// first taken for.
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QFontMetrics>

using namespace SepGrid;

namespace SepGridColumnWidthTesting {

// The thread's locale and the SEP texts' chain for one case, put back after it.
class SiteLanguage {
public:
    explicit SiteLanguage(bool english) : m_locale(Platform::Locale::threadLocale())
    {
        if (!english)
            return;
        const QString library = Testing::buildLibDir() + QStringLiteral("/libsepgrid-en.so");
        EXPECT_TRUE(TevUtil::AddLanguageDLL(CLSID_SepGridCtrl, 9, library));
        EXPECT_TRUE(Platform::Locale::setThreadLocale(0x0409));
        joinResourceChain();
    }
    ~SiteLanguage()
    {
        Platform::Locale::setThreadLocale(m_locale);
        Platform::Resources::resetResourceChain();
        joinResourceChain();
    }

private:
    LCID m_locale;
};

class SepGridColumnWidth : public Testing::TempEnvTest {};

TEST_F(SepGridColumnWidth, EveryShownTitleFitsItsColumn)
{
    const struct {
        bool english;
        const char* predicted;
        const char* shot;
    } cases[] = {
        {false, "预测浓度", "sepgrid-titles-builtin"},
        {true, "Predicted Conc.", "sepgrid-titles-english"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.predicted);
        const SiteLanguage site(c.english);
        SepGridTest::RecordedTable r;
        auto& t = r.t;
        ASSERT_EQ(sepString(IDS_SEP_PREDICTED), QString::fromUtf8(c.predicted));
        const QFontMetrics metrics(t->Grid()->font());
        int checked = 0;
        for (TevGrid::ROWCOL col = 1; col <= t->Grid()->GetColCount(); ++col) {
            if (t->Grid()->IsColHidden(col))
                continue;
            const QString title = t->Grid()->GetValueRowCol(0, col);
            EXPECT_GT(t->Grid()->GetColWidth(col), metrics.horizontalAdvance(title)) << title.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, 7);
        t->Grid()->resize(900, 200);
        Testing::saveShot(t->Grid()->grab().toImage(), c.shot);
    }
}

} // namespace SepGridColumnWidthTesting
