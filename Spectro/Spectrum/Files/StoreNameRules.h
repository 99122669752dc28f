// The checks the store-name dialog makes before it accepts the names of new data, kept apart from
// the dialog so that every refusal can be reached without a window.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Spectrum {

class CMemoryManager;

// The store-name dialog's edits.
enum : int {
    IDC_STORE_DATASET = 302,
    IDC_STORE_STORAGE = 303,
    IDC_STORE_ANALYST = 304,
    IDC_STORE_COMMENT = 306,
    IDC_STORE_FILE = 307,
};

// What a check answers: accepted (message 0), or the message to show with its %s text and the
// edit that takes the focus (0: the focus stays).
struct StoreNameVerdict {
    UINT messageId = 0;
    QString argument;
    int focusId = 0;
    bool selectAll = false;

    bool accepted() const { return messageId == 0; }
};

// A new file's name: refused, or its full name, and whether the user must first agree to
// overwrite the file of that name on disk (message 21480).
struct NewFileVerdict {
    StoreNameVerdict verdict;
    QString fullName;
    bool askOverwrite = false;
};

// Storage and data-set names are shown in lists split at '?' and '|': a name may hold neither.
bool HasListCharacter(const QString& name);

// The typed name with ".spc" appended unless its extension already is that one (any case).
QString SpectrumFileFullName(const QString& typed);

// notifyOverwriting: the module's "NotifyOverwriting" setting.
NewFileVerdict CheckNewFileName(const QString& typed, const CMemoryManager& memory, bool glp,
                                bool notifyOverwriting);
// Storages of one file may differ only in case; data sets of one storage may not.
StoreNameVerdict CheckStorageName(const QString& file, const QString& storage, const CMemoryManager& memory);
StoreNameVerdict CheckDataSetName(const QString& file, const QString& storage, const QString& dataSet,
                                  const CMemoryManager& memory);
StoreNameVerdict CheckAnalystName(const QString& analyst, bool glp);

} // namespace Spectrum
