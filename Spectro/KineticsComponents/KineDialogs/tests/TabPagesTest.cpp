// The tab pages' content per data set: filled once, restored after, nothing kept from a failed
// fill, names compared exactly.
#include "Spectro/KineticsComponents/KineDialogs/tests/KineDialogsTestSupport.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Report/MethodView/MethodTextCtrl.h"
#include "Spectro/KineticsComponents/KineDialogs/TabPages.h"
#include "Spectro/ModuleFramework/Method.h"

#include <QTextEdit>

namespace TabPagesTesting {
namespace {

using namespace KuiTests;
using namespace KineDialogs;

class TabPagesTest : public KuiTest {};

// A method view page whose fill writes one paragraph naming the data set.
class MethodTabPage : public COcxTabPage<Spectrum::CMethod> {
public:
    using COcxTabPage::COcxTabPage;
};

TEST_F(TabPagesTest, EachNameIsFilledOnceAndRestoredAfterwardsExactlyByName)
{
    QWidget host;
    host.resize(400, 300);
    CRichTabPage rich(&host);
    MethodTabPage method(&host);
    ASSERT_TRUE(method.Create(QString(), 0, QRect(0, 0, 300, 200), &host, 7));
    QStringList filled;
    // Names are only ever added, so a name once refused stays refused for the rest of the steps.
    QSet<QString> refused;
    rich.SetFill([&](const QString& name) {
        // Logged before the refusal is decided, so a refused request counts as asked too; the
        // repeated C step depends on it.
        filled.append(QStringLiteral("rich ") + name);
        if (refused.contains(name))
            return false;
        rich.setHtml(QStringLiteral("<p>Activity of <b>%1</b></p>").arg(name));
        return true;
    });
    method.SetFill([&](const QString& name) {
        filled.append(QStringLiteral("method ") + name);
        if (refused.contains(name))
            return false;
        CPropPageSafeArray table;
        table.CreateTable(1);
        table.SetElement(0, QStringLiteral("Data set"), name);
        VARIANT text = table.Detach();
        method.AddParagraph(QStringLiteral("Method"), text);
        VariantClear(&text);
        return true;
    });
    // Looks the control up afresh on each call and gives an empty text when there is none, so a
    // page without a control counts as showing nothing.
    const auto methodText = [&] {
        auto* control = method.findChild<MethodView::CMethodTextCtrl*>();
        return control ? control->displayText() : QString();
    };
    // A is shown again without a fill, "a" differs from it in case alone and is asked for, and C,
    // refused twice, is asked for both times because a failed fill is not remembered.
    const struct {
        QString name;
        bool refuse;
        QStringList fills; // asked on this showing
        bool shown;        // the page shows the name's content
    } steps[] = {
        {QStringLiteral("/f.tmc?S|A"), false, {"rich /f.tmc?S|A", "method /f.tmc?S|A"}, true},
        {QStringLiteral("/f.tmc?S|B"), false, {"rich /f.tmc?S|B", "method /f.tmc?S|B"}, true},
        {QStringLiteral("/f.tmc?S|A"), false, {}, true},
        {QStringLiteral("/f.tmc?S|a"), false, {"rich /f.tmc?S|a", "method /f.tmc?S|a"}, true},
        {QStringLiteral("/f.tmc?S|C"), true, {"rich /f.tmc?S|C", "method /f.tmc?S|C"}, false},
        {QStringLiteral("/f.tmc?S|C"), true, {"rich /f.tmc?S|C", "method /f.tmc?S|C"}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name.toStdString());
        filled.clear();
        if (s.refuse)
            refused.insert(s.name);
        rich.ShowDataset(s.name);
        method.ShowDataset(s.name);
        EXPECT_EQ(filled, s.fills);
        EXPECT_EQ(rich.toPlainText().contains(QStringLiteral("Activity of ") + s.name), s.shown)
            << rich.toPlainText().toStdString();
        // After a refusal the page must be empty. The check above would also pass if the text of
        // the data set shown before were still there.
        EXPECT_EQ(rich.toPlainText().isEmpty(), !s.shown);
        EXPECT_EQ(methodText().contains(s.name), s.shown) << methodText().toStdString();
    }
    // A, B and "a" make three; C was shown twice but its fills failed, so it has no entry.
    EXPECT_EQ(rich.cachedCount(), 3);
    EXPECT_EQ(method.cachedCount(), 3);
    // The rich text comes back as rich text.
    rich.ShowDataset(QStringLiteral("/f.tmc?S|A"));
    // Qt writes the <b> of the fill as a font-weight style. A page that kept only plain text would
    // pass the steps above and fail here.
    EXPECT_TRUE(rich.toHtml().contains(QStringLiteral("font-weight")));
}

} // namespace
} // namespace TabPagesTesting
