/*
 * Holds the built-in texts, the last resort when no language library supplies an id. The table is
 * wrapped once in a resource module, and single strings are looked up through it.
 */
#include "Report/LinkList/ILinkList.h"

#include "Platform/Resources/Resources.h"

namespace LinkList {

namespace {

// IDS_TOO_MANY_LINKS needs both %d, the count first and the limit second, since the links page
// fills them in that order. The & marks a label's shortcut key.
const OrvexaStringEntry kStrings[] = {
    {IDS_LINKLIST, "LinkList Control"},
    {IDS_LINKS_PAGE, "ﾃﾞｰﾀ設定"},
    {IDS_LINKS_PAGE_NAME, "Data Links ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"},
    {IDS_REPORT_GENERATOR, "ﾚﾎﾟｰﾄ ｼﾞｪﾈﾚｰﾀ"},
    {IDS_TOO_MANY_LINKS, "%d 個のﾘﾝｸが選択されています。%d 個以下を選択してください。"},
    {IDS_SECURE_NAME, "Link List"},
    {IDS_PRINT_OPTIONS_NAME, "NoLink ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"},
    {IDS_PRINT_OPTIONS, "印刷ｵﾌﾟｼｮﾝ"},
    {IDS_NEGATIVE_POSITION, "位置を負の値にすることはできません。"},
    {IDS_NOT_POSITIVE, "位置とｻｲｽﾞの値は正の値でなければなりません。"},
    {IDS_OUTSIDE_PAGE, "ｵﾌﾞｼﾞｪｸﾄをﾍﾟｰｼﾞの外に配置することはできません。"},
    {IDS_OVER_1000, "位置とｻｲｽﾞの値は1000以下でなければなりません。"},
    {IDS_LOAD_FROM_FILE, "ﾌｧｲﾙから読み込む(&L)"},
    {IDS_LINK_STATE, "ﾘﾝｸ状態(&V)"},
    {IDS_INCLUDE_SETTINGS, "設定も含む(&I)"},
    {IDS_PRINT_EVERY, "すべてのﾍﾟｰｼﾞに印刷する(&P)"},
    {IDS_POSITION_SIZE, "位置とｻｲｽﾞ"},
    {IDS_TOP, "上(&T) :"},
    {IDS_HEIGHT, "高さ(&H) :"},
    {IDS_LEFT, "左(&L) :"},
    {IDS_WIDTH, "幅(&W) :"},
};

} // namespace

Platform::Resources::ResourceHandle linkListBuiltInResources()
{
    // Built on the first call and kept, so the returned handle stays valid after the function
    // ends.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("LinkList"), kStrings);
    return &builtIn;
}

QString linkListBuiltInString(UINT id)
{
    QString text;
    linkListBuiltInResources()->findString(id, text);
    return text;
}

} // namespace LinkList
