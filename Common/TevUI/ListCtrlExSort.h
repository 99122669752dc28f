// The typed sort of the report list (private to tevui): a sort key per row made from its cell
// text by the column's data type, and the order of the rows by those keys.
#pragma once

#include <QLocale>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace TevUI::detail {

// The order of the rows: result[i] is the index (in texts) of the row that goes to place i. The sort
// is stable, so rows with equal keys keep their order in both directions. type is the column's data
// type (0 text, 1 signed, 2 unsigned, 3 float, 4 date and time, 5 currency).
std::vector<int> sortOrder(const QStringList& texts, int type, bool ascending);

// atol's reading of a text: leading blanks, a sign and digits; 0 when there are none. Values
// beyond the 32 bits saturate.
std::int32_t atolKey(const QString& text);
// The unsigned reading: as strtoul, so values up to 4294967295 keep their order and a negative
// number wraps as its 32 bits do.
std::uint32_t atoulKey(const QString& text);
// A currency amount typed in the locale (symbol, grouping, sign or parentheses) in
// ten-thousandths; false when it is not one.
bool parseCurrency(const QString& text, const QLocale& locale, std::int64_t& value);

} // namespace TevUI::detail
