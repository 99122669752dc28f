// The manipulation kinds that keep a list of calculated columns (arithmetic, transforms, data-set
// calculation): the source columns the page offers, the entries stored as an entry list in the
// kind's sub-storage, and the history of the changes made on the page (one record per entry read).
#pragma once

#include "Spectro/Photometric/Method/EntryListStorage.h"
#include "Spectro/Photometric/Method/ManipData.h"

namespace Photometric {

// What every calculated column of the kinds holds; each kind's entry stores it in its own order,
// with what the kind adds (the base's three texts are not part of any entry's stream).
class CManipColumnEntry : public CManipParams {
public:
    QString SourceColumn;                   // a wavelength column of the method
    QString Operator = QStringLiteral("*"); // as the page's operator list shows it
    QString Formula;                        // as the sample table normalised the equation
    QString Equation;                       // as shown: WL260.00*1.5
    int Fresh = 1;                          // 1 until the user selects the entry; stored
};

class CManipKind : public CManipParams {
public:
    HRESULT WriteToStorage(IStorage* storage) override;
    // Appends the entries read; each adds its last change to the history.
    HRESULT ReadFromStorage(IStorage* storage) override;
    QStringList* SourceColumnList() override { return &SourceColumns; }
    // Always 1.
    int CollectHistory(std::vector<CHistoryData>& history) override;

    // A new record by the current user, stamped now.
    void AddHistoryEntry(const QString& description);
    void AddHistory(const QString& dateTime, const QString& description);

    // A new entry of the kind.
    virtual std::unique_ptr<CManipColumnEntry> NewEntry() const = 0;
    CManipColumnEntry* Find(const QString& name) const { return FindEntry(Entries, name); }

    QStringList SourceColumns;
    CEntriesArray<CManipColumnEntry> Entries; // each of the kind's entry class
    std::vector<CHistoryData> History;        // oldest first
};

template <class Entry> class CManipEntryList : public CManipKind {
public:
    std::unique_ptr<CManipColumnEntry> NewEntry() const override { return std::make_unique<Entry>(); }
    Entry& At(size_t index) const { return static_cast<Entry&>(*Entries[index]); }
};

} // namespace Photometric
