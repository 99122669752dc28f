/*
 * Keeps the library's built-in texts in one table keyed by id and hands them out whole or by
 * field. joinResourceChain, run at the library's start, adds this table and the language library
 * to the resource chain; later lookups go through kineString, and kineField cuts one field out of
 * its result.
 */
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

namespace KineMainGrid {

namespace {

// Code picks fields by position and fills "%s" places in turn, so a changed or translated text
// must keep the order and number of both.
const OrvexaStringEntry kStrings[] = {
    {IDS_KINE_CONTROL_NAME, "Tessarin ｶｲﾈﾃｨｸｽ ﾒｲﾝ ﾃｰﾌﾞﾙ ｺﾝﾄﾛｰﾙ"},
    {IDS_KINE_PAGE_COLUMNS_NAME, "Tessarin Kinetics MainTable Control Property Page - Columns"},
    {IDS_KINE_PAGE_TIMEUNIT_NAME, "Tessarin Kinetics MainTable Control Property Page - Time Unit"},
    {IDS_KINE_CAPTION, "ﾒｲﾝ ﾃｰﾌﾞﾙ"},
    {IDS_KINE_DEFAULT_COLUMNS,
     "|,0x0,90,,ﾌｧｲﾙ|,0x1,75,-,ｻﾝﾌﾟﾙ ID|,0x2,40,,G|,0x4,40,,R|,0x8,75,,活性値|,0x10,75,-,波長|,0x20,75,-,"
     "開始時間|,0x40,75,-,終了時間|,0x80,75,,初期測定値|,0x100,75,,SD|,0x200,75,,mAbs/分|,0x400,75,,係数|,"
     "0x800,75,,補正係数|,0x1000,125,,ｺﾒﾝﾄ"},
    {IDS_KINE_LIST_COLUMNS, "|,ｶﾗﾑ,-1|,表示状態,100,sc"},
    {IDS_KINE_PAGE_COLUMNS, "ｶﾗﾑ"},
    {IDS_KINE_PAGE_TIMEUNIT, "時間単位"},
    {IDS_KINE_PLACEHOLDER, "***"},
    {IDS_KINE_TIME_SUFFIXES, "||(秒)|(分)|(時間)"},
    {IDS_KINE_COLUMN_TITLES,
     "|ﾌｧｲﾙ|ｻﾝﾌﾟﾙ ID|G|R|活性値|波長|開始時間|終了時間|初期測定値|SD|mAbs/分|係数|補正係数|ｺﾒﾝﾄ"},
    {IDS_KINE_SHOWN_STATES, "|非表示|表示"},
    {IDS_KINE_HISTORY_SAMPLE_ID, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｻﾝﾌﾟﾙ ID を \"%s\"から\"%s\"へ変更"},
    {IDS_KINE_HISTORY_REGION, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 範囲の変更  開始時間: %s から %s , 終了時間 %s から %s"},
    {IDS_KINE_HISTORY_FACTOR, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 係数を %s から %s へ変更"},
    {IDS_KINE_HISTORY_CORRECTION, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 補正係数を %s から %s へ変更"},
    {IDS_KINE_HISTORY_COMMENT, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｺﾒﾝﾄを \"%s\" から \"%s\" へ変更"},
    {IDS_KINE_MENU_COPY, "ｺﾋﾟｰ(&C)"},
    {IDS_KINE_MENU_PROPERTIES, "ﾌﾟﾛﾊﾟﾃｨ(&P)..."},
    {IDS_KINE_DELETE_STATUS, "ﾃｰﾌﾞﾙから選択されたﾃﾞｰﾀを削除します。"},
    {IDS_KINE_TOKEN_MODIFY, "修正"},
    {IDS_KINE_TOKEN_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの使用"},
    {IDS_KINE_RESET, "ﾘｾｯﾄ(&R)"},
    {IDS_KINE_TIMEUNIT_LABEL, "時間単位(&T) :"},
    {IDS_KINE_TIMEUNIT_NAMES, "|Original|Seconds|Minutes|Hours"},
};

} // namespace

Platform::Resources::ResourceHandle kineBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned address stays valid
    // and is the same on later calls.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("KineMainGrid"), kStrings);
    return &builtIn;
}

void joinResourceChain()
{
    Platform::Resources::addToResourceChain(
        {kineBuiltInResources(),
         TevUtil::GetResourceHandle(CLSID_KineticsTable, Platform::Locale::threadLocale())});
}

QString kineString(unsigned id)
{
    QString text;
    Platform::Resources::loadComponentString(kineBuiltInResources(), id, text);
    return text;
}

QString kineField(unsigned id, int index)
{
    const QString text = kineString(id);
    if (text.isEmpty())
        return {};
    // The time suffixes start with two delimiters: the first is cut off, the second leaves field 0
    // empty, so unit 0 has no suffix and unit 1 gets the seconds.
    return text.mid(1).split(text.front()).value(index);
}

} // namespace KineMainGrid
