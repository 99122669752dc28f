// A member that finds no sample-ID column, or runs out of memory on its way, names itself in one
// message and answers its neutral value.
#include "UnknownGridTestSupport.h"

using namespace UnknownGrid;

namespace UnknownGridMemberFailureTesting {

// A table that runs out of memory while it fills in automatic IDs.
class ScarceTable : public CUnknownGridCtrl {
public:
    ScarceTable() { Parts().rowSequence = std::make_unique<ScarceSequence>(*this); }
    bool armed = false;

private:
    struct ScarceSequence : CNextRowWalk {
        explicit ScarceSequence(ScarceTable& table) : CNextRowWalk(table), m_scarce(table) {}
        void AutoFillSampleIds(short row, BOOL withRepeats) override
        {
            if (m_scarce.armed)
                throw std::bad_alloc();
            CNextRowWalk::AutoFillSampleIds(row, withRepeats);
        }
        ScarceTable& m_scarce;
    };
};

TEST(UnknownGridMemberFailure, WithoutASampleIdColumnEachMemberNamesItself)
{
    TevUtil::ScopedRecordingMessages messages;
    auto* t = new CUnknownGridCtrl; // not created: no columns yet
    t->AddRef();
    EXPECT_EQ(t->Automation().GetStepValue(), 0);
    EXPECT_EQ(t->Automation().GetAutoFillSelected(), FALSE);
    EXPECT_EQ(t->UnknownAutomation().GetDefaultSampleIDName(), QString());
    t->UnknownAutomation().SetRepeatCount(3);
    ASSERT_EQ(messages.messages().size(), 4);
    const char* expected[] = {"UnkCtl: GetStepValue().", "UnkCtl: GetAutoFillSelected().",
                              "UnkCtl: GetDefaultSampleIDName().", "UnkCtl: SetRepeatCount()."};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(messages.messages().at(i).text.contains(QString::fromLatin1(expected[i])))
            << messages.messages().at(i).text.toStdString();
    t->Release();
}

TEST(UnknownGridMemberFailure, RunningOutOfMemoryOnTheWayIsReportedOnce)
{
    TevUtil::ScopedRecordingMessages messages;
    auto* t = new ScarceTable;
    t->AddRef();
    ASSERT_EQ(t->OnCreate(), 0);
    t->armed = true;
    t->Automation().SetAutoFillSelected(TRUE);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().at(0).text.contains(QStringLiteral("UnkCtl: SetAutoFillSelected().")))
        << messages.messages().at(0).text.toStdString();
    t->armed = false;
    t->Release();
}

} // namespace UnknownGridMemberFailureTesting
