// Data-set headers and the routines that fill them.
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/SpectrumData.h"

#include "Testing/ContainerFakes/ContainerFakes.h"

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// An attachment count of -1 means not known, as opposed to 0 for known to have none. A data state
// of -1 is the raw state and has a text of its own.
TEST(DataSetInfo, ANewHeaderIsRawWithoutAKnownAttachmentCount)
{
    const CSpcDataSetInfo info;
    EXPECT_EQ(info.m_nDataState, -1);
    EXPECT_EQ(info.m_nAttachmentCount, -1);
    EXPECT_EQ(info.GetDataStateText(), QStringLiteral("原始的"));
    EXPECT_EQ(info.m_dtCreated.GetStatus(), TevUtil::CIntlDateTime::valid);
}

// The mode text depends on both flags together. GLP needs security as well: 1 and 1 is GLP mode,
// while 1 and 0 is an invalid mode.
TEST(DataSetInfo, ModeTexts)
{
    struct Case {
        // The flags are integers, not booleans, so a header can hold other numbers. The case 2, 1
        // shows that a GLP flag of 2 does not count as 1 but makes the mode invalid.
        qint32 glp, security;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "GLP 模式"}, {0, 1, "安全模式"}, {0, 0, "常规方式"}, {1, 0, "无效方式"}, {2, 1, "无效方式"},
    };
    for (const Case& c : cases) {
        CSpcDataSetInfo info;
        info.m_bGLPMode = c.glp;
        info.m_bSecurityMode = c.security;
        EXPECT_EQ(info.GetModeText(), QString::fromUtf8(c.text)) << c.glp << c.security;
    }
    EXPECT_EQ(CAttachmentInfo(QStringLiteral("Sipper"), QStringLiteral("S-9")).GetDisplayText(),
              QStringLiteral("Sipper (S-9)"));
    // With an empty second part the brackets are dropped too, not shown empty.
    EXPECT_EQ(CAttachmentInfo(QStringLiteral("Sipper"), QString()).GetDisplayText(),
              QStringLiteral("Sipper"));
}

// Labels and values are paired by position, so SetAttachments refuses lists of unequal length and
// a null instrument, and leaves the header as it was.
TEST(DataSetInfo, AttachmentsComeFromTheInstrumentAndCopiesAreDeep)
{
    CInstrumentUserInfo instrument;
    instrument.m_arrItemNames = {QStringLiteral("Cell changer"), QStringLiteral("Sipper")};
    instrument.m_arrItemValues = {QStringLiteral("C-1"), QStringLiteral("S-2"), QStringLiteral("X-3")};
    CSpcDataSetInfo info;
    EXPECT_FALSE(SetAttachments(&info, &instrument)); // 2 labels, 3 values: nothing changes
    EXPECT_EQ(info.m_nAttachmentCount, -1);
    EXPECT_TRUE(info.m_arrAttachments.empty());
    EXPECT_FALSE(SetAttachments(&info, nullptr));

    // Dropping the third value leaves two of each, and the pair at index 1 becomes Sipper with
    // S-2.
    instrument.m_arrItemValues.removeLast();
    ASSERT_TRUE(SetAttachments(&info, &instrument));
    EXPECT_EQ(info.m_nAttachmentCount, 2);
    ASSERT_EQ(info.m_arrAttachments.size(), 2u);
    EXPECT_EQ(info.m_arrAttachments[1], CAttachmentInfo(QStringLiteral("Sipper"), QStringLiteral("S-2")));

    CSpcDataSetInfo copy;
    copy.CopyDataSetInfo(info);
    copy.m_arrAttachments[0].m_strModel = QStringLiteral("changed");
    copy.m_nAttachmentCount = 7; // a number of its own, apart from the list
    EXPECT_EQ(info.m_arrAttachments[0].m_strModel, QStringLiteral("Cell changer"));
    EXPECT_EQ(info.m_nAttachmentCount, 2);

    CSpcDataSetInfo other;
    other.m_strName = QStringLiteral("kept");
    // A header is refused as its own source.
    EXPECT_FALSE(CopyInstrumentInfo(&other, &other));
    ASSERT_TRUE(CopyInstrumentInfo(&other, &copy));
    // The count is copied as it stands and not worked out from the list: it is 7 here although the
    // list has two entries. The name stays, since only the instrument's part of the header is
    // taken over.
    EXPECT_EQ(other.m_nAttachmentCount, 7);
    EXPECT_EQ(other.m_arrAttachments, copy.m_arrAttachments);
    EXPECT_EQ(other.m_strName, QStringLiteral("kept"));
}

// The routines run one after another on the same header, so each check also shows what a routine
// overwrites or keeps from the one before. The order of the calls matters to the expected values.
TEST(DataSetInfo, OriginRoutines)
{
    CSpcDataSetInfo info;
    info.m_strAnalyst = QStringLiteral("Ann");
    info.m_bGLPMode = 1;
    ASSERT_TRUE(SetOldVersionInfo(&info));
    // GLP was set to 1 above, and security now follows. The pair 1, 0 would read as an invalid
    // mode.
    EXPECT_EQ(info.m_bSecurityMode, 1);
    EXPECT_EQ(info.m_strSoftwareName, QStringLiteral("Orvexa"));
    EXPECT_EQ(info.m_strSoftwareVersion, QStringLiteral("1.1 或更早"));
    EXPECT_EQ(info.m_strAnalyst, QStringLiteral("Ann")); // left alone
    ASSERT_TRUE(SetInstrumentFileInfo(&info));
    EXPECT_EQ(info.m_strSoftwareName, QStringLiteral("RX-230 系列"));
    EXPECT_EQ(info.m_strInstrumentType, QStringLiteral("RX-230 系列"));
    EXPECT_EQ(info.m_strInstrumentName, QStringLiteral("UV"));
    // Unlike the old-version routine, this one clears the analyst, so the name set at the start is
    // gone from here on.
    EXPECT_TRUE(info.m_strAnalyst.isEmpty());
    ASSERT_TRUE(SetLumetaInfo(&info));
    EXPECT_EQ(info.m_strSoftwareName, QStringLiteral("Lumeta"));
    EXPECT_EQ(info.m_strInstrumentType, QStringLiteral("UV"));
    EXPECT_EQ(info.m_nAttachmentCount, 0);

    EXPECT_FALSE(SetSoftwareInfo(&info)); // no container
    auto container = Testing::FakeContainer::create();
    container->softwareName = QStringLiteral("Orvexa");
    container->softwareVersion = QStringLiteral("2.5");
    // Makes the container reachable for the module's code until the end of this test. The software
    // name and version come from it, which is why the same call failed before.
    Testing::ScopedContainerServices services(container);
    ASSERT_TRUE(SetSoftwareInfo(&info));
    EXPECT_EQ(info.m_strSoftwareVersion, QStringLiteral("2.5"));
}

TEST(SpectrumData, FindInfoIgnoresCaseAndFindsTheFirst)
{
    CSpectrumData data;
    int index = -1;
    // An empty list gives null and needs no special handling by the caller.
    EXPECT_EQ(data.FindInfo(QStringLiteral("Sample"), &index), nullptr);
    for (const char* name : {"Blank", "Sample", "sample"}) {
        CDataSetEntry entry;
        entry.info = std::make_unique<CSpcDataSetInfo>();
        entry.info->m_strName = QString::fromUtf8(name);
        // The entry owns its header through a unique pointer, so it can only be moved into the
        // list.
        data.Append(std::move(entry));
    }
    CSpcDataSetInfo* found = data.FindInfo(QStringLiteral("SAMPLE"), &index);
    ASSERT_NE(found, nullptr);
    // Of Blank, Sample and sample the last two match when case is ignored. The earlier one wins,
    // at index 1 counted from zero.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(found->m_strName, QStringLiteral("Sample"));
    // The whole name must match, so a name that merely begins with a stored one is not found. The
    // index argument may be left out.
    EXPECT_EQ(data.FindInfo(QStringLiteral("Samples")), nullptr);
}

} // namespace
