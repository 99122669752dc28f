#include "Common/TevUI/PlatformTranslations.h"
#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUI/TevUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes the translation away again, so that other tests see Qt's English texts.
struct PlatformTranslations : ::testing::Test {
    void TearDown() override { TevUI::LoadPlatformTranslations(QLocale::c(), QStringLiteral("/nonexistent")); }
};

TEST_F(PlatformTranslations, QtsOwnTextsFollowTheLocaleAndTheSuitesStay)
{
    const struct {
        QLocale locale;
        const char* cancel; // Qt's standard Cancel button
        const char* back;   // the wizard's Back
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "Abbrechen", "< &Zur\u00fcck"},
        {QLocale(QLocale::French, QLocale::France), "Annuler", "< &Pr\u00e9c\u00e9dent"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "\u30ad\u30e3\u30f3\u30bb\u30eb", nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TevUI::LoadPlatformTranslations(c.locale)) << c.locale.name().toStdString();
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel))
            << c.locale.name().toStdString();
        CPropertySheet sheet(QStringLiteral("Method"));
        if (c.back) {
            EXPECT_EQ(sheet.button(PSBTN_BACK)->text(), QString::fromUtf8(c.back));
        }
        QDialogButtonBox apply(QDialogButtonBox::Apply);
        EXPECT_EQ(sheet.button(PSBTN_APPLYNOW)->text(), apply.button(QDialogButtonBox::Apply)->text());
        EXPECT_NE(sheet.button(PSBTN_APPLYNOW)->text(), QStringLiteral("Apply"));
        // The sheet's OK and Cancel are the suite's own texts.
        EXPECT_EQ(sheet.button(PSBTN_CANCEL)->text(), TevUI::TevUIString(TevUI::IDS_TEVUI_CANCEL));
    }

    // A locale without a translation, or a folder without any, leaves Qt's English.
    EXPECT_FALSE(TevUI::LoadPlatformTranslations(QLocale(QLocale::German), QStringLiteral("/nonexistent")));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

} // namespace
