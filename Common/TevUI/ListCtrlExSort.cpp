/*
 * Turns the cell texts of one column into typed keys and returns the order of the row indices by
 * those keys. sortOrder picks the reading by column type, builds a key for each row once, and
 * passes the keys to orderBy, which sorts indices and leaves the texts where they are. The integer
 * readings share readInteger and differ only in how they fit its result into 32 bits. A text that
 * cannot be read still gets a key, so the result has one index per row.
 */
#include "Common/TevUI/ListCtrlExSort.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Platform/Locale/Locale.h"

#include <QCollator>

#include <algorithm>
#include <limits>
#include <numeric>

namespace TevUI::detail {

namespace {

// Reads blanks, a sign and digits; the magnitude saturates at 2^40 (enough to saturate 32 bits).
bool readInteger(const QString& text, bool& negative, std::uint64_t& magnitude)
{
    qsizetype i = 0;
    // The range from tab to carriage return covers the control characters that C's isspace
    // accepts; other Unicode blanks end the reading.
    while (i < text.size() && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r')))
        ++i;
    negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    magnitude = 0;
    bool any = false;
    // Stops at the first character that is not an ASCII digit, so "12 kg" reads as 12, while "-"
    // alone leaves any false.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        any = true;
        // Clamping at each digit keeps the next multiplication by ten far inside 64 bits, however
        // long the text is.
        magnitude = std::min<std::uint64_t>(magnitude * 10 + (text.at(i).unicode() - u'0'), 1ull << 40);
    }
    return any;
}

// Sorts indices by the keys they point to: keys {30, 10, 20} give {1, 2, 0} ascending. The
// descending sort swaps the arguments of less instead of reversing the result, because a reversal
// would also turn round the rows with equal keys.
template <class Key, class Less>
std::vector<int> orderBy(const std::vector<Key>& keys, bool ascending, Less less)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[a], keys[b]); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[b], keys[a]); });
    return order;
}

template <class Key> std::vector<int> orderBy(const std::vector<Key>& keys, bool ascending)
{
    return orderBy(keys, ascending, std::less<Key>());
}

} // namespace

std::int32_t atolKey(const QString& text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readInteger(text, negative, magnitude))
        return 0;
    // The magnitude is at most 2^40, so it can be negated in 64 bits before the clamp:
    // "-3000000000" becomes -2147483648.
    const std::int64_t value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t atoulKey(const QString& text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readInteger(text, negative, magnitude))
        return 0;
    const std::uint64_t value = std::min<std::uint64_t>(magnitude, std::numeric_limits<std::uint32_t>::max());
    // Unsigned subtraction wraps, so "-1" becomes 4294967295 and sorts behind the small positive
    // numbers.
    return negative ? std::uint32_t(0u - std::uint32_t(value)) : std::uint32_t(value);
}

// Peels off parentheses, currency symbol and one sign, then reads what is left character by
// character into an integer and a four-digit fraction. No floating point is involved, so equal
// amounts give equal keys. value is written only on success.
bool parseCurrency(const QString& text, const QLocale& locale, std::int64_t& value)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    // The symbol may stand before or after the sign ("-$3", "$-3") or behind the amount.
    for (const QString& symbol :
         {locale.currencySymbol(QLocale::CurrencySymbol), locale.currencySymbol(QLocale::CurrencyIsoCode)}) {
        if (!symbol.isEmpty())
            s.remove(symbol);
    }
    // Removing the symbol can leave a blank at an end ("3 $" leaves "3 "), which would hide a sign
    // there.
    s = s.trimmed();
    const QString minus = locale.negativeSign();
    // Takes at most one sign from the given end. A plus does not undo the minus that parentheses
    // stand for, and a second sign stays in the text and makes the digit loop reject it.
    auto takeSign = [&](bool front) {
        for (const QString& sign : {QStringLiteral("-"), minus, QStringLiteral("+")}) {
            if (sign.isEmpty())
                continue;
            if (front ? s.startsWith(sign) : s.endsWith(sign)) {
                negative = negative || sign != QStringLiteral("+");
                s = front ? s.mid(sign.size()) : s.left(s.size() - sign.size());
                s = s.trimmed();
                return true;
            }
        }
        return false;
    };
    if (!takeSign(true))
        takeSign(false);
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    std::int64_t integer = 0;
    std::int64_t fraction = 0; // ten-thousandths
    int fractionDigits = 0;
    bool roundUp = false;
    bool any = false, inFraction = false;
    constexpr std::int64_t maxInteger = std::numeric_limits<std::int64_t>::max() / 10000;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch.isDigit() && ch.unicode() < 128) {
            const int digit = ch.unicode() - u'0';
            any = true;
            if (!inFraction) {
                integer = integer * 10 + digit;
                // Tested at each digit, so integer * 10 stays in range on the next round; an
                // amount too large for the scale is refused, not clamped.
                if (integer > maxInteger)
                    return false;
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + digit;
                ++fractionDigits;
            } else if (fractionDigits == 4) {
                // Only the fifth decimal decides the rounding and later ones are ignored:
                // "1.23456" gives the fraction 2345, rounds up and ends as 12346.
                roundUp = digit >= 5;
                ++fractionDigits;
            }
        } else if (!inFraction && !decimal.isEmpty() && s.mid(i, decimal.size()) == decimal) {
            // A second decimal separator finds inFraction set, matches no branch and makes the
            // text invalid. The loop adds one to i itself, hence the size less one.
            inFraction = true;
            i += decimal.size() - 1;
        } else if (!inFraction && !group.isEmpty() && s.mid(i, group.size()) == group) {
            i += group.size() - 1;
        } else if (!inFraction && ch.isSpace() && !group.isEmpty() && group.at(0).isSpace()) {
            // Grouping with an ordinary space where the locale groups with a non-breaking one.
        } else {
            return false;
        }
    }
    if (!any)
        return false;
    // Fills the fraction up to four places: "3.5" has the fraction 5, which becomes 5000, and the
    // result is 35000.
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    // The rounding is added before the sign is applied, so halves go away from zero; a fraction of
    // 9999 carries into the integer part by the plain addition.
    std::int64_t result = integer * 10000 + fraction + (roundUp ? 1 : 0);
    value = negative ? -result : result;
    return true;
}

std::vector<int> sortOrder(const QStringList& texts, int type, bool ascending)
{
    const qsizetype n = texts.size();
    switch (type) {
    case 1: {
        std::vector<std::int32_t> keys(n);
        for (qsizetype i = 0; i < n; ++i)
            keys[i] = atolKey(texts[i]);
        return orderBy(keys, ascending);
    }
    case 2: {
        // Unsigned keys keep 3000000000 and 4000000000 apart, where the signed reading would clamp
        // both to 2147483647.
        std::vector<std::uint32_t> keys(n);
        for (qsizetype i = 0; i < n; ++i)
            keys[i] = atoulKey(texts[i]);
        return orderBy(keys, ascending);
    }
    case 3: {
        // One number reused for every row: reading the locale once, not once per row.
        TevUtil::CIntlNumber number(0.0, -1);
        std::vector<double> keys(n);
        for (qsizetype i = 0; i < n; ++i) {
            number = 0.0;
            // A text that is not a number ties with the real zeros and keeps its place among them.
            keys[i] = number.Parse(texts[i]) ? number.GetNumber() : 0.0;
        }
        return orderBy(keys, ascending);
    }
    case 4: {
        // A text that is not a date keys as an invalid zero date; the status breaks ties, so the
        // order stays consistent.
        std::vector<std::pair<double, int>> keys(n);
        for (qsizetype i = 0; i < n; ++i) {
            TevUtil::CIntlDateTime date;
            const bool ok = date.ParseDateTime(texts[i], 0, LOCALE_USER_DEFAULT) &&
                            date.GetStatus() == TevUtil::CIntlDateTime::valid;
            keys[i] = ok ? std::pair<double, int>(date.m_dt, 0) : std::pair<double, int>(0.0, 1);
        }
        return orderBy(keys, ascending);
    }
    case 5: {
        const QLocale locale = Platform::Locale::userLocale();
        // Pairs compare by amount first, then by status: ascending, an unreadable text comes after
        // the negative amounts and the true zeros and before the positive amounts.
        std::vector<std::pair<std::int64_t, int>> keys(n);
        for (qsizetype i = 0; i < n; ++i) {
            std::int64_t amount = 0;
            keys[i] = parseCurrency(texts[i], locale, amount) ? std::pair<std::int64_t, int>(amount, 0)
                                                              : std::pair<std::int64_t, int>(0, 1);
        }
        return orderBy(keys, ascending);
    }
    // Type 0 and any type without a case of its own come here.
    default: {
        // The user's collation without regard to case, as people read a list ("dna" before
        // "Zymo", "Ärzte" beside "Arzt"), not the order of the bytes.
        QCollator collator(Platform::Locale::userLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare one by one, so "item10" comes before "item2".
        collator.setNumericMode(false);
        // A sort key holds the collation work for one text, so the many comparisons of the sort
        // need not repeat it. The type has no default constructor, hence reserve and push_back
        // instead of a sized vector.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            keys.push_back(collator.sortKey(texts[i]));
        return orderBy(keys, ascending,
                       [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
    }
    }
}

} // namespace TevUI::detail
