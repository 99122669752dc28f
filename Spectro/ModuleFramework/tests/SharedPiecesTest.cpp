// The framework's small shared pieces that modules use instead of copies of their own: the event
// wiring by table, a page's stream named at construction, and the container's services.
#include "Spectro/ModuleFramework/ContainerServices.h"
#include "Spectro/ModuleFramework/ControlEventSink.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// A line edit stands for a control and a label for the sink: the edit has two of the signals the
// table names for id 7.
const ControlEventWire kSharedPiecesWires[] = {
    {7, SIGNAL(textChanged(QString)), SLOT(setText(QString))},
    {7, SIGNAL(returnPressed()), SLOT(clear())},
    {7, SIGNAL(HistoryChange(QString, QString, LONG)), SLOT(clear())}, // the edit has none
    {8, SIGNAL(textChanged(QString)), SLOT(clear())},
};

TEST(ControlEvents, OnlyTheIdsRowsWhoseSignalTheControlHasAreConnected)
{
    QLineEdit control;
    QLabel sink;
    EXPECT_EQ(ConnectControlEvents(&control, &sink, 7, kSharedPiecesWires), 2);
    control.setText(QStringLiteral("A1"));
    EXPECT_EQ(sink.text(), QStringLiteral("A1")); // the row of id 8 would have cleared it
    emit control.returnPressed();
    EXPECT_TRUE(sink.text().isEmpty());
    EXPECT_EQ(ConnectControlEvents(&control, &sink, 9, kSharedPiecesWires), 0);
    EXPECT_EQ(ConnectControlEvents(nullptr, &sink, 7, kSharedPiecesWires), 0);
}

TEST(ControlEvents, AnalysisControlIdsFollowTheFirst)
{
    EXPECT_EQ(AnalysisControlId(500, AreaMeterControl), 500u);
    EXPECT_EQ(AnalysisControlId(500, MethodTextControl), 508u);
}

class StreamNamedPage : public CModuleBasePropPage {
public:
    explicit StreamNamedPage(ModulePageStream stream) : CModuleBasePropPage(500, stream) {}

protected:
    void GetTextTable(QStringList&, QStringList&) override {}
    HRESULT InitNewSettings() override { return S_OK; }
    void SaveRestoreSettings(BOOL) override {}
    void Serialize(CArchive&) override {}
};

TEST(ModulePageStream, ThePageAnswersWhatItNamedAtConstruction)
{
    struct Case {
        ModulePageStream stream;
        ULONG size;
    } cases[] = {{{"AcquisitionStream", 30001}, 1000}, {{"Other", 30002, 4096}, 4096}};
    for (const Case& c : cases) {
        StreamNamedPage page(c.stream);
        QString name;
        page.streamName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.stream.name));
        ULARGE_INTEGER size{};
        ASSERT_EQ(page.GetSizeMax(&size), S_OK);
        EXPECT_EQ(size.u.LowPart, c.size);
    }
}

TEST(ContainerServices, NoContainerGivesNothing)
{
    const ContainerServices services = GetContainerServices(nullptr);
    EXPECT_FALSE(services.securityStore);
    EXPECT_EQ(services.outputTab, nullptr);
    EXPECT_FALSE(services.glpCompliant);
}

} // namespace
