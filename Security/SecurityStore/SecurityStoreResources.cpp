/*
 * Keeps the store's built-in texts in one table and serves them, or those of a registered language
 * library, to the rest of the store. The first request for the store's resources picks a handle,
 * the library's or the table's, and that choice holds for the whole process. securityStoreString
 * looks in the chosen handle and then in the table, so a library may translate only part of the
 * texts. CLanguageResourceScope makes the same handle current while it lives. Messages go by their
 * plain number and dialog texts by dialogTextId, which sets the top bit, so both kinds share one
 * table without clashing.
 */
#include "Security/SecurityStore/SecurityStoreResources.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

namespace Security {

namespace {

// The Japanese texts of the store; a language library replaces them.
const OrvexaStringEntry kStrings[] = {
    {IDS_DEFAULT_USER_ID, "Administrator"},
    {IDS_DEFAULT_USER_FULL_NAME, "既定の管理者用ｱｶｳﾝﾄ"},
    {IDS_GROUP_ADMINISTRATOR, "Administrator"},
    {IDS_GROUP_GUEST, "Guest"},
    {IDS_GROUP_ADMINISTRATOR_DESCRIPTION, "ｼｽﾃﾑ管理者"},
    {IDS_GROUP_GUEST_DESCRIPTION, "ｹﾞｽﾄ ﾕｰｻﾞｰ"},
    {IDS_CREATE_DATABASE_FAILED, "ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽ作成中に予期せぬｴﾗｰが発生しました。"},
    {IDS_ADD_OBJECTS_FAILED,
     "ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽへｵﾌﾞｼﾞｪｸﾄを追加中にｴﾗｰが発生しました。\nﾃﾞｰﾀﾍﾞｰｽの作成に失敗しました。"},
    {dialogTextId(IDD_PROGRESS_WINDOW, 0), "ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽ作成中..."},
    {IDS_INVALID_PASSWORD, "無効なﾊﾟｽﾜｰﾄﾞです。"},
    {IDS_EVENT_SHUTDOWN, "ｼｽﾃﾑのｼｬｯﾄﾀﾞｳﾝ"},
    {IDS_EVENT_INITIALIZE, "ｼｽﾃﾑの初期化"},
    {IDS_EVENT_LOGIN, "ﾕｰｻﾞｰのﾛｸﾞｲﾝ"},
    {IDS_EVENT_LOGOUT, "ﾕｰｻﾞｰのﾛｸﾞｱｳﾄ"},
    {IDS_EVENT_LOGIN_MODE_SET, "ﾛｸﾞｲﾝ ﾓｰﾄﾞの設定"},
    {IDS_EVENT_LOGIN_MODE_RELEASED, "ﾛｸﾞｲﾝ ﾓｰﾄﾞの解除"},
    {IDS_EVENT_LOGIN_FAILED, "ﾛｸﾞｲﾝに失敗"},
    {IDS_EVENT_UNAUTHORISED_ACCESS, "不正なｱｸｾｽ"},
    {IDS_PASSWORD_EXPIRED, "ﾊﾟｽﾜｰﾄﾞの使用期限が切れました。\nﾊﾟｽﾜｰﾄﾞを変更してください。"},
    {IDS_EVENT_PASSWORD_CHANGED, "ﾊﾟｽﾜｰﾄﾞ[***] -> [***]"},
    {IDS_EVENT_USER_ADDED, "ﾕｰｻﾞｰ [%1] の追加"},
    {IDS_EVENT_USER_CHANGED, "ﾕｰｻﾞｰ [%1] の変更: "},
    {IDS_EVENT_USER_DELETED, "ﾕｰｻﾞｰ [%1] の削除"},
    {IDS_EVENT_USER_DISABLED, "ﾕｰｻﾞｰ [%1] の無効"},
    {IDS_EVENT_USER_ENABLED, "ﾕｰｻﾞｰ [%1] の復活"},
    {IDS_EVENT_GROUP_CHANGED, "ｸﾞﾙｰﾌﾟ [%1] -> [%2]"},
    {IDS_EVENT_FULL_NAME_CHANGED, "ﾕｰｻﾞｰ名 [%1] -> [%2]"},
    {IDS_EVENT_LOGIN_OFFLINE, "ﾛｸﾞｲﾝ (認証ｻｰﾊﾞｰ接続不可: ﾛｰｶﾙで確認)"},
    {IDS_EVENT_LOGIN_FAILED_USER, "ﾛｸﾞｲﾝに失敗 [%1]"},
    {IDS_EVENT_LOCKED, "ﾕｰｻﾞｰのﾛｸﾞｱｳﾄ (ﾛｯｸ)"},
    {IDS_EVENT_UNLOCKED, "ﾕｰｻﾞｰのﾛｸﾞｲﾝ (ﾛｯｸ解除)"},
    {IDS_EVENT_UNLOCK_FAILED, "ﾛｸﾞｲﾝに失敗 [%1] (ﾛｯｸ解除)"},
    {IDS_EVENT_USER_DISABLED_REASON, "ﾕｰｻﾞｰ [%1] の無効: %2"},
    {IDS_EVENT_USER_ENABLED_REASON, "ﾕｰｻﾞｰ [%1] の復活: %2"},
    {IDS_EVENT_USER_DELETED_NOT_ON_SERVER, "ﾕｰｻﾞｰ [%1] の削除 (認証ｻｰﾊﾞｰに登録なし)"},
    {IDS_EVENT_PASSWORD_FROM_SERVER, "ﾕｰｻﾞｰ [%1] のﾊﾟｽﾜｰﾄﾞ: 認証ｻｰﾊﾞｰでのﾛｸﾞｲﾝから保存"},
    {IDS_EVENT_UNAUTHORISED_ACCESS_USER, "不正なｱｸｾｽ [%1]"},
    {IDS_EVENT_DEFAULT_PASSWORD_USED, "ﾕｰｻﾞｰ [%1] が既定の管理者ﾊﾟｽﾜｰﾄﾞでﾛｸﾞｲﾝ: 変更を要求"},
    {IDS_PASSWORD_NOT_CHANGED, "ﾊﾟｽﾜｰﾄﾞが変更されなかったため、ﾛｸﾞｲﾝを取り消しました。"},
    {IDS_OLD_PASSWORD_WRONG, "入力された古いﾊﾟｽﾜｰﾄﾞが一致しません。"},
    {IDS_PASSWORD_CHANGED, "ﾊﾟｽﾜｰﾄﾞは変更されました。"},
    {IDS_NEW_PASSWORD_MISMATCH, "新しいﾊﾟｽﾜｰﾄﾞとその確認の入力が一致していません。\nもう一度入力してください。"},
    {IDS_NO_PASSWORD_TO_CHANGE,
     "ﾊﾟｽﾜｰﾄﾞは認証ｻｰﾊﾞｰでﾛｸﾞｲﾝしたﾕｰｻﾞｰだけが変更できます。ﾊﾟｽﾜｰﾄﾞは変更されませんでした。"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, 0), "ﾊﾟｽﾜｰﾄﾞ変更"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, IDC_PAGE_TEXT),
     "ﾊﾟｽﾜｰﾄﾞを変更するために、現在のﾊﾟｽﾜｰﾄﾞ、新しいﾊﾟｽﾜｰﾄﾞ、そして確認のためのﾊﾟｽﾜｰﾄﾞを入力して[変更]を押してください。"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, IDC_CURRENT_PASSWORD_LABEL), "現在のﾊﾟｽﾜｰﾄﾞ(&O) :"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, IDC_NEW_PASSWORD_LABEL), "新しいﾊﾟｽﾜｰﾄﾞ(&N) :"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, IDC_CONFIRM_PASSWORD_LABEL), "ﾊﾟｽﾜｰﾄﾞの確認(&F) :"},
    {dialogTextId(IDD_CHANGE_PASSWORD_PAGE, IDC_CHANGE_PASSWORD), "変更(&C)"},
    {IDS_ADD_USER_CAPTION, "ﾕｰｻﾞｰの追加"},
    {IDS_EDIT_USER_CAPTION, "ﾕｰｻﾞｰの編集"},
    {IDS_USER_NOT_FOUND, "ﾕｰｻﾞｰ管理ﾃﾞｰﾀﾍﾞｰｽにﾕｰｻﾞｰ情報を作成できませんでした。"},
    {IDS_COLUMN_USER_ID, "ﾕｰｻﾞｰ ID"},
    {IDS_COLUMN_FULL_NAME, "ﾕｰｻﾞｰ名"},
    {IDS_COLUMN_GROUP, "ｸﾞﾙｰﾌﾟ"},
    {IDS_COLUMN_STATE, "有効/無効"},
    {IDS_STATE_ENABLED, "有効"},
    {IDS_STATE_DISABLED, "無効"},
    {IDS_USERS_NOT_READ, "ﾕｰｻﾞｰ ﾃﾞｰﾀの読み込みに失敗しました。"},
    {IDS_GROUP_NOT_FOUND, "ERROR"},
    {IDS_EVENT_USER_RENAMED, "ﾕｰｻﾞｰ [%1] の変更: 新ﾕｰｻﾞｰID [%2]"},
    {IDS_ASK_DISABLE_USER, "ﾕｰｻﾞｰ\"%1\"を無効にしてよろしいですか?"},
    {IDS_ASK_ENABLE_USER, " ﾕｰｻﾞｰ\"%1\"を有効にしてよろしいですか?"},
    {IDS_ENABLE_USER_BUTTON, "有効(&E)..."},
    {IDS_DISABLE_USER_BUTTON, "無効(&D)..."},
    {dialogTextId(IDD_GROUP_PAGE, 0), "ｸﾞﾙｰﾌﾟ"},
    {dialogTextId(IDD_GROUP_PAGE, IDC_ADD_GROUP), "追加(&A)..."},
    {dialogTextId(IDD_GROUP_PAGE, IDC_DELETE_GROUP), "削除(&R)"},
    {dialogTextId(IDD_GROUP_PAGE, IDC_COPY_GROUP), "ｺﾋﾟｰ(&C)"},
    {dialogTextId(IDD_GROUP_PAGE, IDC_GROUP_PROPERTIES), "ﾌﾟﾛﾊﾟﾃｨ(&P)..."},
    {dialogTextId(IDD_GROUP_PAGE, IDC_RIGHTS_LABEL), "現在の権限(&U) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_GROUP_NAME_LABEL), "ｸﾞﾙｰﾌﾟ(&G) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_GROUP_DESCRIPTION_LABEL), "説明(&D) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_OBJECT_LABEL), "ｵﾌﾞｼﾞｪｸﾄ(&O) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_AVAILABLE_LABEL), "権限設定が可能な機能(&A) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_GRANTED_LABEL), "選択された機能(&S) :"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_GRANT_TOKEN), "-->"},
    {dialogTextId(IDD_GROUP_DIALOG, IDC_REVOKE_TOKEN), "<--"},
    {dialogTextId(IDD_GROUP_DIALOG, IDOK), "OK"},
    {dialogTextId(IDD_GROUP_DIALOG, IDCANCEL), "ｷｬﾝｾﾙ"},
    {IDS_ENTER_GROUP_NAME, "ｸﾞﾙｰﾌﾟ名を入力してください。"},
    {IDS_GROUP_NAME_EXISTS, "同名のｸﾞﾙｰﾌﾟが既に存在します。"},
    {IDS_ASK_DELETE_GROUP, "ｸﾞﾙｰﾌﾟ \"%1\" を消去してよろしいですか？"},
    {IDS_ADD_GROUP_CAPTION, "ｸﾞﾙｰﾌﾟの追加"},
    {IDS_EDIT_GROUP_CAPTION, "ｸﾞﾙｰﾌﾟの編集"},
    {IDS_COLUMN_DESCRIPTION, "説明"},
    {IDS_EVENT_GROUP_ADDED, "ｸﾞﾙｰﾌﾟ [%1] の追加"},
    {IDS_EVENT_GROUP_COPIED, "ｸﾞﾙｰﾌﾟ [%1] を [%2] へｺﾋﾟｰ"},
    {IDS_EVENT_GROUP_RENAMED, "ｸﾞﾙｰﾌﾟ [%1] の変更: 新ｸﾞﾙｰﾌﾟ名 [%2]"},
    {IDS_EVENT_GROUP_EDITED, "ｸﾞﾙｰﾌﾟ [%1] の変更: "},
    {IDS_EVENT_GROUP_DELETED, "ｸﾞﾙｰﾌﾟ [%1] の削除"},
    {IDS_EVENT_USER_ERASED_WITH_GROUP, "ﾕｰｻﾞｰ [%1] の消去(ｸﾞﾙｰﾌﾟ [%2] の削除に伴う)"},
    {IDS_COPY_GROUP_CAPTION, "ｸﾞﾙｰﾌﾟのｺﾋﾟｰ"},
    {IDS_EVENT_RIGHTS_CHANGED, "権限の変更"},
    {IDS_EVENT_DESCRIPTION_CHANGED, "説明 [%1] -> [%2]"},
    {IDS_ENTER_GROUP_DESCRIPTION, "ｸﾞﾙｰﾌﾟの説明を入力してください。"},
    {IDS_RESTART_FOR_ADMINISTRATOR,
     "[Administrator] ｸﾞﾙｰﾌﾟの変更を反映させるために，Orvexa を再起動してください。"},
    {dialogTextId(IDD_EVENT_LOG_PAGE, 0), "ｲﾍﾞﾝﾄ ﾛｸﾞ"},
    {dialogTextId(IDD_EVENT_LOG_PAGE, IDC_SAVE_EVENTS), "ﾃｷｽﾄ保存(&S)..."},
    {dialogTextId(IDD_EVENT_LOG_PAGE, IDC_TRANSFER_EVENTS), "D.B.へ転送(&T)..."},
    {dialogTextId(IDD_EVENT_LOG_PAGE, IDC_DELETE_EVENTS), "すべて消去(&C)"},
    {IDS_ADMINISTRATION_CAPTION, "ｾｷｭﾘﾃｨ管理"},
    {IDS_EVENTS_NOT_READ, "ｲﾍﾞﾝﾄ ﾛｸﾞ ﾃﾞｰﾀを読み込むことができませんでした。"},
    {IDS_COLUMN_DATE_TIME, "日付/時間"},
    {IDS_ASK_DELETE_EVENTS, "ｲﾍﾞﾝﾄ ﾛｸﾞからすべてのｲﾍﾞﾝﾄを削除してよろしいですか？"},
    {IDS_EVENT_EVENTS_DELETED, "ｲﾍﾞﾝﾄ ﾛｸﾞからの全ｲﾍﾞﾝﾄの消去"},
    {IDS_TEXT_FILTER, "ﾃｷｽﾄ (*.txt)|*.txt||"},
    {IDS_TEXT_EXTENSION, ".txt"},
    {IDS_SAVE_TEXT_TITLE, "ﾃｷｽﾄ保存"},
    {IDS_EVENT_LOG_EMPTY, "ｲﾍﾞﾝﾄ ﾛｸﾞが空です。"},
    {IDS_COLUMN_EVENT, "ｲﾍﾞﾝﾄ"},
    {IDS_ASK_TRANSFER, "ﾃﾞｰﾀﾍﾞｰｽへ転送してよろしいですか?"},
    {IDS_TRANSFER_FAILED, "ﾃﾞｰﾀﾍﾞｰｽへの転送中にｴﾗｰが発生しました。ﾃﾞｰﾀﾍﾞｰｽへの転送を中止します。"},
    {IDS_CLOSE_BUTTON, "閉じる(&C)"},
    {IDS_EVENT_TRANSFERRED, "ﾃﾞｰﾀﾍﾞｰｽへの転送"},
    {IDS_EXPORT_FAILED, "ﾌｧｲﾙ %1 を保存できませんでした。\r\n(%2)"},
    {IDS_NOTHING_TO_TRANSFER, "ｲﾍﾞﾝﾄ ﾛｸﾞが空のため、ﾃﾞｰﾀﾍﾞｰｽへは何も転送されませんでした。"},
    {dialogTextId(IDD_USER_PAGE, 0), "ﾕｰｻﾞｰ"},
    {dialogTextId(IDD_USER_PAGE, IDC_ADD_USER), "追加(&A)..."},
    {dialogTextId(IDD_USER_PAGE, IDC_DISABLE_USER), "無効(&D)"},
    {dialogTextId(IDD_USER_PAGE, IDC_USER_PROPERTIES), "ﾌﾟﾛﾊﾟﾃｨ(&P)..."},
    {IDS_ENTER_USER_ID, "ﾕｰｻﾞｰIDを入力してください。"},
    {IDS_USER_ID_EXISTS, "同名のﾕｰｻﾞｰが既に存在します。"},
    {IDS_NO_GROUP, "すべてのﾕｰｻﾞｰは何れかのｸﾞﾙｰﾌﾟに属していなければなりません。"},
    {IDS_GROUPS_NOT_READ, "ｸﾞﾙｰﾌﾟ ﾃﾞｰﾀの読み込みに失敗しました。"},
    {IDS_PASSWORD_MISMATCH,
     "ﾊﾟｽﾜｰﾄﾞとその確認の入力が一致していません。\nﾊﾟｽﾜｰﾄﾞとその確認が一致しているか確かめてください。"},
    {IDS_FULL_NAME_USED, "ﾕｰｻﾞｰ名はすでに使用しています。"},
    {IDS_ENTER_FULL_NAME, "ﾕｰｻﾞｰ名を入力してください。"},
    {dialogTextId(IDD_USER_DIALOG, 0), "ﾕｰｻﾞｰの追加"},
    {dialogTextId(IDD_USER_DIALOG, IDC_USER_ID_LABEL), "ﾕｰｻﾞｰ ID(&U) :"},
    {dialogTextId(IDD_USER_DIALOG, IDC_FULL_NAME_LABEL), "ﾕｰｻﾞｰ名(&N) :"},
    {dialogTextId(IDD_USER_DIALOG, IDC_USER_PASSWORD_LABEL), "ﾊﾟｽﾜｰﾄﾞ(&P) :"},
    {dialogTextId(IDD_USER_DIALOG, IDC_CONFIRMATION_LABEL), "確認(&C) :"},
    {dialogTextId(IDD_USER_DIALOG, IDC_GROUP_LABEL), "ｸﾞﾙｰﾌﾟ(&G) :"},
    {dialogTextId(IDD_USER_DIALOG, IDOK), "OK"},
    {dialogTextId(IDD_USER_DIALOG, IDCANCEL), "ｷｬﾝｾﾙ"},
    {IDS_OPEN_KEY_FILE_MISSING, "The security database \"%1\" cannot be opened: its key file \"%2\" is missing."},
    {IDS_OPEN_KEY_FILE_INVALID,
     "The security database \"%1\" cannot be opened: its key file \"%2\" cannot be read or is not a key file."},
    {IDS_OPEN_READ_ONLY, "The security database \"%1\" cannot be opened: the file is read-only."},
    {IDS_OPEN_DAMAGED,
     "The security database \"%1\" cannot be opened: the key in \"%2\" does not open it, or the file is damaged."},
    {IDS_OPEN_ELSEWHERE,
     "The security database of this computer is \"%1\", where it was created at the first start, but this start "
     "looks for it at \"%2\". Nothing has been opened or created."},
    {IDS_OPEN_STORE_MISSING,
     "The security database \"%1\" is missing. It was created at the first start and is never created again "
     "by itself: an administrator restores it with its key file \"%2\", or starts over on purpose."},
    {IDS_OPEN_KEY_REPLACED,
     "The key file \"%2\" of the security database \"%1\" is not the one the database was created with. "
     "Nothing has been opened or created: an administrator restores the original files."},
    {IDS_CREATE_REFUSED,
     "A security database of this computer has been created before, at \"%1\": a new one is not created."},
    {IDS_EVENTS_KEPT,
     "An audit event could not be written to the security database \"%1\" (%2). It is kept and written as "
     "soon as the database can be written again."},
    {IDS_EVENTS_KEPT_WRITTEN, "The kept audit events have been written to the security database."},
    {IDS_ADMINISTRATION_NOT_SAVED,
     "The changes made in the administration could not be written to the security database \"%1\" (%2). Its "
     "audit events are kept and written later; the other changes are lost."},
    {IDS_USER_LOCKED_LOCALLY,
     "The user \"%1\" is locked out after too many failed logins on this computer. The lock ends with the "
     "user's next login that the authentication server accepts."},
    {IDS_EVENT_USER_NOT_MIRRORED, "User [%1] not taken from the authentication server: %2"},
    {dialogTextId(IDD_LOGIN, 0), "ﾛｸﾞｲﾝ"},
    {dialogTextId(IDD_LOGIN, IDC_USER_LABEL), "ﾕｰｻﾞｰ ID(&U) :"},
    {dialogTextId(IDD_LOGIN, IDC_PASSWORD_LABEL), "ﾊﾟｽﾜｰﾄﾞ(&P) :"},
    {dialogTextId(IDD_LOGIN, IDOK), "OK"},
    {dialogTextId(IDD_LOGIN, IDCANCEL), "ｷｬﾝｾﾙ"},
    {dialogTextId(IDD_LOGIN_BITMAP, 0), "ﾛｸﾞｲﾝ"},
    {dialogTextId(IDD_LOGIN_BITMAP, IDC_USER_LABEL), "ﾕｰｻﾞｰ ID(&U) :"},
    {dialogTextId(IDD_LOGIN_BITMAP, IDC_PASSWORD_LABEL), "ﾊﾟｽﾜｰﾄﾞ(&P) :"},
    {dialogTextId(IDD_LOGIN_BITMAP, IDOK), "OK"},
    {dialogTextId(IDD_LOGIN_BITMAP, IDCANCEL), "ｷｬﾝｾﾙ"},
    {dialogTextId(IDD_EDIT_REASON, 0), "理由の入力"},
    {dialogTextId(IDD_EDIT_REASON, IDC_STATIC_TEXT), "理由(ｺﾒﾝﾄ)を入力してください。"},
    {dialogTextId(IDD_EDIT_REASON, IDOK), "OK"},
    {dialogTextId(IDD_EDIT_REASON, IDCANCEL), "ｷｬﾝｾﾙ"},
};

} // namespace

// The module is built on the first call and lives until the library's static objects are
// destroyed, so the handle can be kept but must not be used by destructors that run after that. It
// needs neither a registration nor a locale, which is why the other functions can fall back on it.
Platform::Resources::ResourceHandle securityStoreBuiltInResources()
{
    // One number can serve as a message and as a dialog only because of dialogTextId: 13460 is
    // both IDS_NEW_PASSWORD_MISMATCH and IDD_PROGRESS_WINDOW, but the window's caption is stored
    // under 0x80000000 | (13460 << 12) | 0 = 0x83494000. A control's id fills the low 12 bits:
    // IDC_USER_LABEL (1012) in IDD_LOGIN (13402) gives 0x8345A3F4.
    static const Platform::Resources::ResourceModule module(QStringLiteral("securitystore"), kStrings);
    return &module;
}

// The result depends on who calls first, because the locale is that of the calling thread at that
// moment. A later change of locale, or a library registered afterwards, has no effect until the
// process starts again. A thread that wants another language must therefore set its locale before
// anything asks for a text or opens a CLanguageResourceScope.
Platform::Resources::ResourceHandle securityStoreResources()
{
    // The lambda runs once even when several threads arrive together, since the language makes the
    // others wait for the static to be initialised. If it is left by an exception, the handle
    // stays unset and the next call tries again.
    static const Platform::Resources::ResourceHandle handle = [] {
        const auto found = TevUtil::GetResourceHandle(CLSID_SecurityStore, Platform::Locale::threadLocale());
        // Without a library the handle is the built-in table and so is not null, which lets the
        // callers below pass it on unchecked. This fallback is kept like any other result: a first
        // call under a locale that has no library leaves the whole process with the built-in
        // texts.
        return found ? found : securityStoreBuiltInResources();
    }();
    return handle;
}

// The text comes back as stored, with placeholders such as %1 and %2 still in it for the caller to
// fill. Both handles are named explicitly here, so a text can be fetched without a
// CLanguageResourceScope being alive.
QString securityStoreString(UINT id)
{
    QString text;
    // The order gives the library precedence: || stops at the first success, so the table is asked
    // only for an id the library lacks. If a library has no entry for IDS_EVENT_USER_ADDED
    // (13438), the first load fails and the second supplies the built-in text. When no library was
    // found, both handles are the same table and an unknown id is merely looked up twice.
    if (Platform::Resources::loadString(securityStoreResources(), id, text) ||
        Platform::Resources::loadString(securityStoreBuiltInResources(), id, text))
        return text;
    // An id found in neither place gives a null QString rather than an error, and anything a
    // failed load left in text is dropped. A caller that displays the result then shows nothing,
    // so a new id needs an entry in kStrings even if a library already has it.
    return {};
}

// The first scope of a process may itself trigger the library lookup and so fix the language.
// Because m_scope is a member, the resources stay current exactly as long as this object. It has
// to be a named local variable: an unnamed temporary would end with its own statement, before the
// operation it is meant to cover.
CLanguageResourceScope::CLanguageResourceScope() : m_scope(securityStoreResources()) {}

} // namespace Security
