/*
 * Answers lookups by LCID and by name with linear searches over one constant array, so where
 * several entries match, the order of the table decides. The entries live as long as the program,
 * which lets callers keep the returned pointers and the span. A null pointer means no match.
 */
#include "Platform/Locale/LocaleTable.h"

#include <cstring>
#include <strings.h>

namespace Platform::Locale {

namespace {
// The first entry of a primary language is its main locale (used for LCIDs not listed).
const LcidEntry kTable[] = {
    {0x0409, "en-US", 1252}, {0x0809, "en-GB", 1252}, {0x0C09, "en-AU", 1252}, {0x1009, "en-CA", 1252},
    {0x1409, "en-NZ", 1252}, {0x1809, "en-IE", 1252}, {0x4009, "en-IN", 1252}, {0x0407, "de-DE", 1252},
    {0x0C07, "de-AT", 1252}, {0x0807, "de-CH", 1252}, {0x040C, "fr-FR", 1252}, {0x080C, "fr-BE", 1252},
    {0x0C0C, "fr-CA", 1252}, {0x100C, "fr-CH", 1252}, {0x0410, "it-IT", 1252}, {0x0810, "it-CH", 1252},
    {0x0C0A, "es-ES", 1252}, {0x040A, "es-ES", 1252}, // traditional sort: same locale data
    {0x080A, "es-MX", 1252}, {0x0411, "ja-JP", 932},  {0x0804, "zh-CN", 936},  {0x0404, "zh-TW", 950},
    {0x0C04, "zh-HK", 950},  {0x1004, "zh-SG", 936},  {0x0412, "ko-KR", 949},  {0x0413, "nl-NL", 1252},
    {0x0813, "nl-BE", 1252}, {0x0416, "pt-BR", 1252}, {0x0816, "pt-PT", 1252}, {0x0419, "ru-RU", 1251},
    {0x0422, "uk-UA", 1251}, {0x0415, "pl-PL", 1250}, {0x0405, "cs-CZ", 1250}, {0x041B, "sk-SK", 1250},
    {0x040E, "hu-HU", 1250}, {0x0418, "ro-RO", 1250}, {0x041A, "hr-HR", 1250}, {0x0424, "sl-SI", 1250},
    {0x041D, "sv-SE", 1252}, {0x0406, "da-DK", 1252}, {0x040B, "fi-FI", 1252}, {0x0414, "nb-NO", 1252},
    {0x041F, "tr-TR", 1254}, {0x0408, "el-GR", 1253}, {0x040D, "he-IL", 1255}, {0x0401, "ar-SA", 1256},
    {0x041E, "th-TH", 874},  {0x042A, "vi-VN", 1258}, {0x0421, "id-ID", 1252}, {0x0439, "hi-IN", 0},
};
} // namespace

std::span<const LcidEntry> lcidTable()
{
    return kTable;
}

// Bits above the low 16 (the sort order) are ignored in both passes. LOCALE_USER_DEFAULT and
// LOCALE_SYSTEM_DEFAULT have primary language 0, which no entry has, so they give null here.
const LcidEntry* findLcid(LCID lcid)
{
    for (const auto& e : kTable)
        if (e.lcid == (lcid & 0xFFFF))
            return &e;
    // Not listed: the main locale of its primary language.
    const LCID primary = lcid & 0x3FF;
    // 0x1407 is not listed; its primary language is 0x07, and the first entry with that is 0x0407,
    // de-DE.
    for (const auto& e : kTable)
        if ((e.lcid & 0x3FF) == primary)
            return &e;
    return nullptr;
}

// Case is ignored but the hyphen is not: "DE-de" matches, "de_DE" does not. "es-ES" gives 0x0C0A,
// the earlier of its two entries.
const LcidEntry* findLcidByName(const char* name)
{
    for (const auto& e : kTable)
        if (::strcasecmp(e.name, name) == 0)
            return &e;
    return nullptr;
}

} // namespace Platform::Locale
