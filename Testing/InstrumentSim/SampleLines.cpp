/*
 * Turns one line of text into a change of the sample in the instrument model and a one-line answer
 * that quotes the line. The line is split at white space, and its first word and word count choose
 * between the beam form and the cell form. Numbers are checked before the model is touched, so a
 * refused line changes nothing.
 */
#include "Testing/InstrumentSim/SampleLines.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace Testing::InstrumentSim {

namespace {

// Numbers are read and written the same whatever the locale.
bool parseNumber(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The whole word must be used up, so "0.8x" fails. from_chars also accepts "inf" and "nan",
    // which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string number(double value)
{
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

bool parseConcentration(const std::string& word, double& value)
{
    return parseNumber(word, value) && value >= 0;
}

SampleAnswer refused(const std::string& line, const std::string& why)
{
    return {false, "refused \"" + line + "\": " + why + "."};
}

SampleAnswer took(const std::string& line, const std::string& what)
{
    return {true, "took \"" + line + "\": " + what + "."};
}

const char* const Usage = "say \"concentration <mol/L>\" or \"cell <n> <mol/L>\"";
const char* const BadConcentration = "a concentration is a number of 0 or more (mol/L)";

} // namespace

SampleAnswer applySampleLine(const std::string& line, InstrumentModel& model)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);

    double c = 0;
    if (words.size() == 2 && words[0] == "concentration") {
        if (!parseConcentration(words[1], c))
            return refused(line, BadConcentration);
        model.setConcentration(c);
        std::string what = number(c) + " mol/L in the beam";
        // A cell with a sample of its own that stands in the beam keeps it: say what is read.
        if (model.concentration() != c)
            what += "; cell " + std::to_string(model.cellPosition()) + ", in the beam, holds " +
                    number(model.concentration()) + " mol/L";
        return took(line, what);
    }
    if (words.size() == 3 && words[0] == "cell") {
        double n = 0;
        // The floor test refuses 2.5, and the range keeps the later conversion to an index and the
        // resize within MaxCells.
        if (!parseNumber(words[1], n) || n != std::floor(n) || n < 1 || n > MaxCells)
            return refused(line, "cells are numbered 1 to " + std::to_string(MaxCells));
        if (!parseConcentration(words[2], c))
            return refused(line, BadConcentration);
        // The cells before it without a sample of their own go on holding the instrument's one.
        std::vector<double> cells = model.options().cellConcentrations;
        // With one cell stored, "cell 3 0.5" gives index 2: the list grows to three, the second
        // entry becomes NoSample and the third 0.5.
        const size_t index = size_t(n) - 1;
        if (cells.size() <= index)
            cells.resize(index + 1, NoSample);
        cells[index] = c;
        // The list is replaced as a whole, so the copy above carries the other cells over
        // unchanged.
        model.setCellConcentrations(std::move(cells));
        return took(line, "cell " + std::to_string(index + 1) + " holds " + number(c) + " mol/L");
    }
    return refused(line, Usage);
}

} // namespace Testing::InstrumentSim
