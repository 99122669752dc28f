/*
 * Turns stored results into what is shown: table rows, mark labels and the arguments for marking
 * and unmarking points. Peaks and valleys share one numbering and one description list, with the
 * valleys following the peaks, so an index into the valleys needs the peak count added. The
 * functions keep no state, and number formatting is left to the caller's NumberText.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

namespace PeakFinder {

UINT YHeadingStringId(LONG photometricMode)
{
    struct Heading {
        LONG mode;
        UINT id;
    };
    static constexpr Heading kHeadings[] = {
        {1, IDS_HEADING_T}, {2, IDS_HEADING_ABS},       {3, IDS_HEADING_ENERGY},
        {4, IDS_HEADING_R}, {5, IDS_HEADING_INTENSITY}, {-1, IDS_HEADING_NONE},
    };
    for (const Heading& h : kHeadings) {
        if (h.mode == photometricMode)
            return h.id;
    }
    // 0 means there is no heading for this mode, unlike mode -1, which has a heading text of its
    // own.
    return 0;
}

namespace {

QString description(const StoredDataSet& results, size_t index)
{
    // The description list may be shorter than the results; an entry beyond its end reads as
    // empty.
    return index < results.descriptions.size() ? QString::fromStdString(results.descriptions[index])
                                               : QString();
}

} // namespace

std::vector<PeakTableRow> BuildTableRows(const StoredDataSet& results, const NumberText& number)
{
    std::vector<PeakTableRow> rows;
    // Taken even when the peaks are not listed, so hiding them does not renumber the valleys: with
    // 3 peaks, the first valley is number 4 and uses descriptions[3].
    const size_t peaks = results.peakX.size();
    if (results.listPeaks) {
        for (size_t i = 0; i < peaks; ++i)
            rows.push_back({QString::number(i + 1), true, number(results.peakX[i], true),
                            number(results.peakY[i], false), description(results, i)});
    }
    if (results.listValleys) {
        for (size_t k = 0; k < results.valleyX.size(); ++k)
            rows.push_back({QString::number(peaks + k + 1), false, number(results.valleyX[k], true),
                            number(results.valleyY[k], false), description(results, peaks + k)});
    }
    return rows;
}

QStringList MarkTexts(const StoredDataSet& results, bool peaks, LONG labelType, const NumberText& number)
{
    const std::vector<double>& xs = peaks ? results.peakX : results.valleyX;
    const std::vector<double>& ys = peaks ? results.peakY : results.valleyY;
    const size_t first = peaks ? 0 : results.peakX.size();
    QStringList texts;
    // ys is indexed by the length of xs, so both must be equally long. One text is added per
    // point, even an empty one, which keeps the labels aligned with the coordinates.
    for (size_t i = 0; i < xs.size(); ++i) {
        QString text;
        if (labelType & LabelNumber)
            text += QString::number(first + i + 1) + QStringLiteral("  ");
        if (labelType & LabelX)
            text += number(xs[i], true) + QStringLiteral("  ");
        if (labelType & LabelY)
            text += number(ys[i], false) + QStringLiteral("  ");
        if (labelType & LabelDescription)
            text += description(results, first + i) + QStringLiteral("  ");
        // Each part adds two spaces after itself. With number and X chosen, "2  254.0  " becomes
        // "2  254.0"; spaces at the end of a description go as well.
        while (text.endsWith(u' '))
            text.chop(1);
        texts << text;
    }
    return texts;
}

std::optional<MarkPointArgs> BuildMarkPoint(const StoredDataSet& results, const QStringList& keys, bool peaks,
                                            const NumberText& number)
{
    const std::vector<double>& xs = peaks ? results.peakX : results.valleyX;
    const std::vector<double>& ys = peaks ? results.peakY : results.valleyY;
    // Without points there is nothing to mark. BuildUnMarkPoint does not make this test, so it can
    // return a count of 0.
    if (xs.empty() || keys.isEmpty())
        return std::nullopt;
    MarkPointArgs args;
    args.x = QVector<double>(xs.begin(), xs.end());
    args.y = QVector<double>(ys.begin(), ys.end());
    args.count = LONG(xs.size());
    args.labels = MarkTexts(results, peaks,
                            peaks ? results.marks.peakLabelType : results.marks.valleyLabelType, number);
    args.markStyle = peaks ? results.marks.peakMarkStyle : results.marks.valleyMarkStyle;
    args.keys = keys;
    return args;
}

std::optional<UnMarkPointArgs> BuildUnMarkPoint(const StoredDataSet& results, const QStringList& keys,
                                                bool peaks)
{
    if (keys.isEmpty())
        return std::nullopt;
    return UnMarkPointArgs{LONG(peaks ? results.peakX.size() : results.valleyX.size()), keys};
}

RowTarget DescriptionTarget(const StoredDataSet& results, int row)
{
    const size_t peaks = results.peakX.size();
    // Table rows count from 1; a row of 0 or less is taken as the first.
    const size_t index = row > 0 ? size_t(row - 1) : 0;
    // With 3 peaks listed, row 2 gives index 1 on the peak side and row 5 gives index 4 on the
    // valley side. With the peaks hidden, row 1 is the first valley, index 3.
    if (results.listPeaks)
        return {index < peaks, index};
    return {false, peaks + index};
}

} // namespace PeakFinder
