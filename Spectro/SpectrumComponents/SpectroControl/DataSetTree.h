// The storage "Data.1" in which an analysis control keeps its data sets: a header stream
// "DataHeader.1" (the control's own record, which says how many data sets follow) and one storage
// "DataSet<i>.1" per data set, i from 1, each holding "DataSetName.1", the point streams and the
// data set's own streams. The walks make or open these in that order; what the header and each
// data set hold is the control's.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QByteArray>
#include <QString>

#include <functional>

class CArchive;

namespace SpectroControl {

inline constexpr char kDataSetNameStream[] = "DataSetName.1";

// The storage of data set i (from 1).
ORVEXA_EXPORT QString DataSetStorageName(int i);

// One step of a walk: data set i's storage.
using DataSetStep = std::function<HRESULT(IStorage* set, int i)>;

// Makes "Data.1" in root (replacing it) with the header in "DataHeader.1", then "DataSet<i>.1" for
// i from 1 to count, each handed to write. The first failure ends the walk and is returned.
ORVEXA_EXPORT HRESULT WriteDataTree(IStorage* root, const QByteArray& header, int count,
                                    const DataSetStep& write);

// Opens "Data.1" in root (its error when it does not open) and hands it to readHeader, which reads
// the header and sets count. A failure or S_FALSE (nothing stored) from it ends the walk and is
// returned. Then "DataSet<i>.1" for i from 1 to count is opened and handed to read; one that does
// not open is STG_E_READFAULT. The first failure ends the walk.
ORVEXA_EXPORT HRESULT ReadDataTree(IStorage* root,
                                   const std::function<HRESULT(IStorage* data, int& count)>& readHeader,
                                   const DataSetStep& read);

// A record written through an archive: the bytes of its stream.
ORVEXA_EXPORT QByteArray Archived(const std::function<void(CArchive&)>& write);
// Reads a stream of at most maxBytes through an archive: STG_E_FILENOTFOUND when it is missing (or
// larger), STG_E_READFAULT when it does not read.
ORVEXA_EXPORT HRESULT ReadArchived(IStorage* storage, const QString& name, quint64 maxBytes,
                                   const std::function<void(CArchive&)>& read);

// What each stored data set begins with: its name record in "DataSetName.1", then its points.
ORVEXA_EXPORT HRESULT WriteDataSetStreams(IStorage* set, const QByteArray& nameRecord,
                                          const PointArrays& points, LONG photometricMode);

// Saves a data set's object into its storage (after InitNew when initNew) and leaves the storage
// with it: the object keeps the storage it was saved into.
ORVEXA_EXPORT HRESULT SaveDataSetObject(IPersistStorage* object, IStorage* set, bool initNew = false);

} // namespace SpectroControl
