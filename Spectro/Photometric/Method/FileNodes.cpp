/*
 * Turns the sample table's column streams into a list of names and typed nodes, then completes the
 * nodes from the method's storages. LoadNodeDataSets drives it: it enumerates the names,
 * ReadColumnData cuts them down to the ones to be listed and creates the nodes with their texts,
 * and LoadMethodNodes fills those nodes by name, so the three steps cannot change places. The
 * steps append to the object's lists and share one problem record, so Clear has to run before an
 * object is used for another file. FindNode and NodeValues serve the result afterwards.
 */
#include "Spectro/Photometric/Method/FileNodes.h"

#include "Common/TevUtil/IntlNumber.h"

#include <limits>
#include <new>

namespace Photometric {

namespace {

// The list storages of the node kinds inside "Method".
const QString kNodeWavelengths = QStringLiteral("Wavelengths");
const QString kNodeEquations = QStringLiteral("Equations");
const QString kNodePassFail = QStringLiteral("Pass Fail");

// A null parent gives an empty pointer just as a failed open does, so calls can be chained and
// only the last result tested.
ComPtr<IStorage> openNodeStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> storage;
    if (!parent || FAILED(parent->OpenStorage(olestr(name), nullptr, kOpenMode, nullptr, 0, storage.put())))
        return {};
    return storage;
}

// The entries of one node list loaded from their streams in the kind's list storage.
template <class Node>
HRESULT loadNodeEntries(IStorage* method, const QString& kind, CEntriesArray<Node>& nodes,
                        MethodStorageProblem& problem)
{
    // No node needs this list, so its storage may be absent: a file without equation columns loads
    // even if "Equations" is missing.
    if (nodes.empty())
        return S_OK;
    const ComPtr<IStorage> list = openNodeStorage(method, kind);
    if (!list) {
        problem.set(STG_E_READFAULT, kind, QStringLiteral("the storage is missing"));
        return STG_E_READFAULT;
    }
    for (auto& node : nodes) {
        ComPtr<IStream> stream;
        // A node without an entry stream stays in the list with just its name and value texts.
        if (FAILED(list->OpenStream(olestr(node->Name), nullptr, kOpenMode, 0, stream.put())) || !stream)
            continue;
        // A copy, because Serialize works on the very object that holds the name.
        const QString column = node->Name;
        try {
            CArchive ar(stream.get(), CArchive::load);
            node->Serialize(ar);
        } catch (const CArchiveException& e) {
            problem.set(STG_E_READFAULT, kind + u'/' + column, e.message());
        } catch (const std::bad_alloc&) {
            problem.set(STG_E_READFAULT, kind + u'/' + column, QStringLiteral("out of memory"));
        }
        node->Name = column; // the node stays the column's, whatever the entry's stream said
    }
    return S_OK;
}

template <class Node>
void appendNode(CEntriesArray<Node>& nodes, const QString& column, ColumnStreamData& data)
{
    auto node = std::make_unique<Node>();
    node->Name = column;
    for (const QString& text : std::as_const(data.Texts))
        node->AddEntry(text);
    // The cast loses nothing: Texts holds at most StoredCount texts, and that is a 16-bit number
    // itself.
    node->ValueCount = quint16(data.Texts.size());
    nodes.push_back(std::move(node));
}

} // namespace

bool ReadColumnStream(IStream* stream, ColumnStreamData& out)
{
    if (!stream)
        return false;
    // Needed when the caller reuses the struct: the loop below appends, so the texts of an earlier
    // stream would stay in front.
    out = ColumnStreamData();
    // The stream's size bounds everything: the archive refuses to read beyond it.
    CArchive ar(stream, CArchive::load);
    try {
        ar >> out.ColumnType >> out.OverridingType >> out.StoredCount;
    } catch (const CArchiveException&) {
        return false;
    }
    for (quint32 i = 0; i < out.StoredCount; ++i) {
        // Catches a stream that ends between two texts; one that ends inside a text throws below.
        // Both cases keep the whole texts and still return true: a count of 5 over 3 whole texts
        // gives three Texts with Truncated set.
        if (ar.BytesLeft() == 0) {
            out.Truncated = true;
            break;
        }
        QString text;
        try {
            ar >> text;
        } catch (const CArchiveException&) {
            out.Truncated = true; // a text cut short: the column ends at the last whole one
            break;
        }
        out.Texts.append(text);
    }
    return true;
}

// The type is signed, so negative values reach the default and are listed without a node, as
// unknown types are.
ColumnRole ColumnRoleOf(qint16 effectiveType)
{
    switch (effectiveType) {
    case 7:
    case 20:
        return ColumnRole::Wavelength;
    case 9:
        return ColumnRole::Equation;
    case 10:
        return ColumnRole::PassFail;
    case 0:
    case 6:
    case 8:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 19:
        return ColumnRole::Removed;
    default:
        return ColumnRole::Listed;
    }
}

void CFileColumnNodes::Clear()
{
    ColumnNames.clear();
    WavelengthNodes.clear();
    EquationNodes.clear();
    PassFailNodes.clear();
    m_problem.clear();
}

// Collects the names to keep in a second list and swaps it in on the way out, because the loop
// holds a reference into ColumnNames that a change to the list would break. A null storage returns
// before anything is touched.
HRESULT CFileColumnNodes::ReadColumnData(IStorage* columnData)
{
    if (!columnData)
        return STG_E_READFAULT;
    QStringList kept;
    for (qsizetype i = 0; i < ColumnNames.size(); ++i) {
        const QString& column = ColumnNames[i];
        ComPtr<IStream> stream;
        if (FAILED(columnData->OpenStream(olestr(column), nullptr, kOpenMode, 0, stream.put())) || !stream) {
            kept.append(column);
            continue;
        }
        ColumnStreamData data;
        try {
            if (!ReadColumnStream(stream.get(), data)) {
                m_problem.set(STG_E_READFAULT, kColumnDataStorage + u'/' + column,
                              QStringLiteral("the column's type and count are missing"));
                // With columns A, B, C, D, where B is of a removed type and C is damaged, kept
                // holds A and mid(2) adds C and D, so the list ends as A, C, D.
                kept.append(ColumnNames.mid(i)); // the routine ends here; what is unread stays listed
                ColumnNames = kept;
                return 1;
            }
        } catch (const std::bad_alloc&) {
            m_problem.set(STG_E_READFAULT, kColumnDataStorage + u'/' + column,
                          QStringLiteral("out of memory"));
            kept.append(ColumnNames.mid(i));
            ColumnNames = kept;
            return 1;
        }
        if (data.Truncated)
            m_problem.set(STG_E_READFAULT, kColumnDataStorage + u'/' + column,
                          QStringLiteral("%1 of %2 texts").arg(data.Texts.size()).arg(data.StoredCount));
        switch (ColumnRoleOf(data.EffectiveType())) {
        case ColumnRole::Wavelength:
            appendNode(WavelengthNodes, column, data);
            break;
        case ColumnRole::Equation:
            appendNode(EquationNodes, column, data);
            break;
        case ColumnRole::PassFail:
            appendNode(PassFailNodes, column, data);
            break;
        case ColumnRole::Listed:
            break;
        case ColumnRole::Removed:
            // Goes on with the next column of the for loop, past the append below; that is what
            // drops the name.
            continue;
        }
        kept.append(column);
    }
    ColumnNames = kept;
    return S_OK;
}

HRESULT CFileColumnNodes::LoadMethodNodes(IStorage* method)
{
    if (!method)
        return STG_E_READFAULT;
    // The braces evaluate all three calls, in this order, before the loop looks at a result. A
    // missing "Wavelengths" storage therefore does not keep the equation and pass/fail nodes from
    // being loaded; only the first bad result is returned.
    for (const HRESULT hr : {loadNodeEntries(method, kNodeWavelengths, WavelengthNodes, m_problem),
                             loadNodeEntries(method, kNodeEquations, EquationNodes, m_problem),
                             loadNodeEntries(method, kNodePassFail, PassFailNodes, m_problem)})
        if (hr != S_OK)
            return hr;
    return S_OK;
}

HRESULT CFileColumnNodes::LoadNodeDataSets(IStorage* root)
{
    const ComPtr<IStorage> table = openNodeStorage(root, kSampleTableStorage);
    // If "Sample Table" did not open, its null pointer makes this open fail too, so one test
    // covers both.
    const ComPtr<IStorage> columns = openNodeStorage(table.get(), kColumnDataStorage);
    if (!columns) {
        m_problem.set(STG_E_READFAULT, kSampleTableStorage + u'/' + kColumnDataStorage,
                      QStringLiteral("the storage is missing"));
        return STG_E_READFAULT;
    }
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(columns->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return STG_E_READFAULT;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STREAM)
            ColumnNames.append(statName(stat));
        // The enumerator allocates the name for the caller, so it is released for storages as well
        // as for streams, after statName has read it.
        FreeStatName(stat);
    }
    // The result 1 is a success code to FAILED, so after a damaged column the nodes created so far
    // still get their method entries.
    if (FAILED(ReadColumnData(columns.get())))
        return STG_E_READFAULT;
    const ComPtr<IStorage> method = openNodeStorage(root, kMethodStorage);
    if (!method) {
        m_problem.set(STG_E_READFAULT, kMethodStorage, QStringLiteral("the storage is missing"));
        return STG_E_READFAULT;
    }
    return LoadMethodNodes(method.get()) == S_OK ? S_OK : STG_E_READFAULT;
}

// Each node is both a method entry and a data set, so the one object found is handed out through
// both of its base classes. When nothing is found, entry is left as the caller set it.
const CDataSet* CFileColumnNodes::FindNode(const QString& column, const CMethodEntry** entry) const
{
    const auto found = [&](auto* node) -> const CDataSet* {
        if (entry)
            *entry = node;
        return node;
    };
    if (auto* node = FindEntry(WavelengthNodes, column))
        return found(node);
    if (auto* node = FindEntry(EquationNodes, column))
        return found(node);
    if (auto* node = FindEntry(PassFailNodes, column))
        return found(node);
    return nullptr;
}

QList<double> NodeValues(const CDataSet& node)
{
    QList<double> values;
    values.reserve(node.Entries().size());
    TevUtil::CIntlNumber number;
    for (const QString& text : node.Entries()) {
        const bool parsed = number.Parse(text);
        const double value = number.GetNumber();
        // One value per text, so positions match the entries. The comparison is false for NaN as
        // well, which therefore also becomes 0.
        values.append(parsed && value < std::numeric_limits<double>::max() ? value : 0.0);
    }
    return values;
}

} // namespace Photometric
