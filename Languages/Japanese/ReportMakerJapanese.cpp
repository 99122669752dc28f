// Japanese texts of the report generator's printing: its own messages, the background printer's
// and the print presets' refusals. Texts it lacks stay the built-in English ones.
#include "Platform/Resources/Resources.h"

namespace {

const OrvexaStringEntry kStrings[] = {
    // The report generator's own.
    {30950, "ﾚﾎﾟｰﾄを印刷できませんでした: %s がﾍﾟｰｼﾞを受け付けませんでした。"},
    {30951, "ﾚﾎﾟｰﾄ %s は印刷されませんでした: ﾚﾎﾟｰﾄ ｼﾞｪﾈﾚｰﾀの準備ができていません。"},
    {30952, "ﾚﾎﾟｰﾄ %s は印刷されませんでした: ﾚﾎﾟｰﾄを印刷する権限がありません。"},
    {30953, "ﾚﾎﾟｰﾄ %s は印刷されませんでした: ﾌｧｲﾙがないか、読み込めないか、ﾚﾎﾟｰﾄ ﾌｧｲﾙではありません。"},
    {30954, "ﾚﾎﾟｰﾄ %s は印刷されませんでした: %s。"},
    {30955, "ﾚﾎﾟｰﾄ %s は印刷されませんでした: ﾘﾝｸされたｵﾌﾞｼﾞｪｸﾄのﾃﾞｰﾀを保存できませんでした。"},
    {30956, "ﾚﾎﾟｰﾄは %s に印刷されました。"},
    {30957, "ﾚﾎﾟｰﾄ %s は印刷されましたが、%s のﾃﾞｰﾀは含まれていません: ﾃﾞｰﾀを持つｳｨﾝﾄﾞｳが開いていないか、"
            "ﾃﾞｰﾀを渡せませんでした。"},
    {30958, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ印刷 \"%s\" がｲﾝｽﾄｰﾙされていません"},
    {30959, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ印刷 \"%s\" がﾚﾎﾟｰﾄを受け付けませんでした"},
    // The background printer's.
    {30960, "印刷ﾌﾟﾛｸﾞﾗﾑ %s がありません"},
    {30961, "印刷ﾌﾟﾛｸﾞﾗﾑ %s の実行が許可されていません"},
    {30962, "印刷ﾌﾟﾛｸﾞﾗﾑ %s を起動できませんでした: %s"},
    {30963, "ﾚﾎﾟｰﾄは %s に印刷されました。"},
    {30964, "ﾚﾎﾟｰﾄは印刷されました。"},
    {30965, "ﾚﾎﾟｰﾄは印刷されませんでした: 印刷ﾌﾟﾛｸﾞﾗﾑ orvexa-report-print が予期せず終了しました。"},
    {30966, "印刷ﾌﾟﾛｸﾞﾗﾑ orvexa-report-print がｺｰﾄﾞ %s で終了しました"},
    {30967, "ﾚﾎﾟｰﾄは印刷されませんでした: %s。"},
    // A module's print command without a report generator or a report.
    {30970, "\"%s\" を印刷できません: ﾚﾎﾟｰﾄ ｼﾞｪﾈﾚｰﾀを使用できません。"},
    {30971, "\"%s\" を印刷できません: 印刷に使うﾚﾎﾟｰﾄが選択されていません。\n"
            "ｳｨﾝﾄﾞｳの設定の [印刷ﾌﾟﾘｾｯﾄ] ﾍﾟｰｼﾞで選択してください。"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
