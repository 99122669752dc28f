// A language library for the family builds' tests: a few of the driver's string ids in Chinese.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {5111, "RX-210 系列"},
    {5242, "RX-220 系列"},
    {5132, "光谱扫描"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
