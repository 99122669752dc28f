/*
 * Checks the text given for slit codes -1 to 12, once with the RX-230 flag and twice without it.
 * Codes 3, 5 and 6 raise a question when the flag is absent, so their text depends on a queued
 * answer.
 */
#include "LumetaFixture.h"

using namespace LegacyFiles;

TEST_F(LumetaTest, SlitTextsOfBothTables)
{
    // code, text of an RX-230-series file, text after "No", text after "Yes"
    struct Row {
        short code;
        const char *rx230, *no, *yes;
    } rows[] = {
        {0, "0.1", "0.1", "0.1"},
        {1, "0.2", "0.2", "0.2"},
        {2, "0.5", "0.5", "0.5"},
        {3, "0.5", "0.5", "0.8"},
        {4, "1.0", "1.0", "1.0"},
        {5, "1.0", "1.0", "2.0"},
        {6, "2.0", "2.0", "3.0"},
        {7, "5.0", "5.0", "5.0"},
        {8, "8.0", "8.0", "8.0"},
        {9, "(12)", "(12)", "(12)"},
        {10, "(20)", "(20)", "(20)"},
        {11, "(30)", "(30)", "(30)"},
        {12, "", "", ""},
        {-1, "", "", ""},
    };
    for (const Row& row : rows) {
        m_messages.clear();
        const bool ambiguous = row.code == 3 || row.code == 5 || row.code == 6;
        EXPECT_EQ(GetSlitWidthText(row.code, kRx230FileFlag), row.rx230) << row.code;
        // The answer must be queued before the call that asks. For code 5, No gives "1.0" and Yes
        // gives "2.0".
        if (ambiguous)
            m_messages.queueAnswer(IDNO);
        EXPECT_EQ(GetSlitWidthText(row.code, 0), row.no) << row.code;
        if (ambiguous)
            m_messages.queueAnswer(IDYES);
        EXPECT_EQ(GetSlitWidthText(row.code, 0), row.yes) << row.code;
        // One question per unflagged call makes two; a question from the flagged call would make
        // three.
        EXPECT_EQ(m_messages.messages().size(), ambiguous ? 2 : 0) << row.code;
    }
}
