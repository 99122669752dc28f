// Exchange helpers for tevui's own pages (not part of the library's interface).
#pragma once

#include "Common/TevUtil/DataExchange.h"

#include <QString>

namespace TevUI::detail {

// A group of radio buttons with consecutive control ids from firstId (count of them) and the
// index of the checked one (-1: none).
void DDX_Radio(TevUtil::CDataExchange* pDX, int firstId, int count, int& value);
// Limits the edit prepared last to maxChars when loading; refuses a longer text when saving.
void DDV_MaxChars(TevUtil::CDataExchange* pDX, const QString& value, int maxChars);

} // namespace TevUI::detail
