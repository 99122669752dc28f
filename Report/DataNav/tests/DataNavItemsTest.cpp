// The data tree's items as hosts change them: adding, renaming, deleting, expanding, colours and
// show flags, saved flags, the selection's names, events in both name forms, filling from an
// enumerator and the items kept in the host's storage.
#include "DataNavHost.h"

#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"

#include <gtest/gtest.h>

using namespace DataNav;
using DataNavTests::DataNavHost;
using Platform::Com::Variant;

namespace {

// A control with no window yet, held as a host holds it.
struct Unparented {
    // Until setParent gives the control a window, tree() is null and items live in the maps alone.
    CDataNavCtrl* control = new CDataNavCtrl;
    ComPtr<IDispatch> ref{static_cast<IDispatch*>(control)};
};

// A document's data sets, handed out one record at a time.
class FakeEnumerator : public Platform::Com::ComObject<Spectrum::ITevEnumDatasets> {
public:
    explicit FakeEnumerator(QList<Spectrum::DATASET_ENTRY> records) : m_records(std::move(records)) {}
    // Copies up to count records and moves on. Fewer than count gives S_FALSE, with the number
    // copied in fetched if the caller passed it; asking for 1 at the end gives S_FALSE and 0.
    HRESULT Next(ULONG count, Spectrum::DATASET_ENTRY* out, ULONG* fetched) override
    {
        ULONG n = 0;
        for (; n < count && m_at < m_records.size(); ++n, ++m_at) {
            // Kept before the record is overwritten, so a test can see what the caller had put
            // there.
            presets.append(out[n]);
            out[n] = m_records[m_at];
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // The position may pass the end; Next then copies nothing.
        m_at += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(Spectrum::ITevEnumDatasets**) override { return E_NOTIMPL; }
    QList<Spectrum::DATASET_ENTRY> presets; // what each record held before Next filled it

private:
    QList<Spectrum::DATASET_ENTRY> m_records;
    qsizetype m_at = 0;
};

// Implements IUnknown alone, so a query for the enumerator interface is refused.
class NotAnEnumerator : public Platform::Com::ComObject<IUnknown> {};

Spectrum::DATASET_ENTRY record(const char* name, BOOL saved, DWORD color, BOOL shown)
{
    return {QString::fromUtf8(name), saved, color, shown};
}

// Calls a method the way an automation host does. The arguments are given in declared order and
// reversed here, because DISPPARAMS holds the last one first: {a, b, c} is passed as c, b, a.
HRESULT invoke(CDataNavCtrl* c, DISPID id, std::vector<Variant> declared, Variant* result)
{
    std::vector<Variant> args(declared.rbegin(), declared.rend());
    DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
    return c->Invoke(id, DISPATCH_METHOD, &params, result);
}

} // namespace

// Adding is cumulative: a name that exists is reused with its old values and the call still
// succeeds. The file therefore stays saved and the data set keeps colour 0x0000FF, although later
// calls pass other values.
TEST(DataNavItems, AFileAloneAndLaterChildrenKeepTheFirstFlags)
{
    DataNavHost h;
    ASSERT_TRUE(h.tree()) << "made when parented";
    EXPECT_TRUE(h.add("f.spc", "", "", TRUE));
    EXPECT_EQ(h.texts(), QStringList({"f.spc"}));
    EXPECT_TRUE(h.add("f.spc", "s", "d", FALSE, TRUE, 0x0000FF));
    EXPECT_TRUE(h.add("f.spc", "s", "d", TRUE, FALSE, 0x00FF00)) << "an existing data set keeps its values";
    EXPECT_FALSE(h.add("", "s", "d")) << "no file part";
    EXPECT_EQ(h->GetSaved("f.spc"), TRUE);
    EXPECT_EQ(h->GetShow("f.spc", "s", "d"), TRUE);
    EXPECT_EQ(h->items().at("f.spc").storages.at("s").datasets.at("d").color, 0x0000FFu);
    // In the canonical form "?" ends the file name and "|" the storage name, so this adds file
    // g.spc, storage t and data set e in one call.
    EXPECT_TRUE(h->AddItemEx("g.spc?t|e", FALSE, FALSE, 0));
    EXPECT_EQ(h.texts(), QStringList({"f.spc", "  s", "    d", "g.spc", "  t", "    e"}));
    // FALSE is the answer both for a hidden data set, as here, and for one that does not exist, as
    // in the next line.
    EXPECT_FALSE(h->GetShowEx("g.spc?t|e"));
    EXPECT_FALSE(h->GetShow("g.spc", "t", "missing"));
}

TEST(DataNavItems, ItemsAddedBeforeTheWindowAreDrawnWhenItIsMadeInNameOrder)
{
    Unparented u;
    EXPECT_TRUE(u.control->AddItem("b", "s", "d", TRUE, TRUE, 0));
    EXPECT_TRUE(u.control->AddItem("a", "", "", TRUE, TRUE, 0));
    EXPECT_TRUE(u.control->AddItem("B", "", "", TRUE, TRUE, 0));
    EXPECT_EQ(u.control->tree(), nullptr);
    // Colours and show flags need a drawn item: refused and not kept.
    EXPECT_FALSE(u.control->SetColor("b", "s", "d", 0x00FF00));
    EXPECT_FALSE(u.control->SetShow("b", "s", "d", FALSE));
    EXPECT_EQ(u.control->items().at("b").storages.at("s").datasets.at("d").color, 0u);
    EXPECT_TRUE(u.control->GetShow("b", "s", "d"));
    // Giving the control a parent makes its tree and draws the items collected so far.
    QWidget window;
    u.control->setParent(&window);
    ASSERT_TRUE(u.control->tree());
    QStringList texts;
    for (int i = 0; i < u.control->tree()->topLevelItemCount(); ++i)
        texts << u.control->tree()->topLevelItem(i)->text(0);
    // The first bytes are 0x42, 0x61 and 0x62, so the capital B comes first although it was added
    // last.
    EXPECT_EQ(texts, QStringList({"B", "a", "b"})) << "byte order, case-sensitive";
    EXPECT_TRUE(u.control->SetColor("b", "s", "d", 0x00FF00));
    EXPECT_EQ(u.control->items().at("b").storages.at("s").datasets.at("d").color, 0x00FF00u);
    // The window is declared after the control and so is destroyed first. A QWidget deletes its
    // children, so the control must leave it while the reference still holds the control.
    u.control->setParent(nullptr);
}

TEST(DataNavItems, ColourAndShowChangeTheDrawnItem)
{
    DataNavHost h;
    h.add("f", "s", "d", TRUE, TRUE, 0x0000FF);
    // The same tree item is watched through the whole test, which shows that changes reach it in
    // place and do not replace it.
    QTreeWidgetItem* item = h->items().at("f").storages.at("s").datasets.at("d").item;
    ASSERT_TRUE(item);
    // The lowest byte is red, so 0x0000FF becomes (255, 0, 0); 0x00FF00 below is green in either
    // order.
    EXPECT_EQ(item->foreground(0).color(), QColor(255, 0, 0)) << "an OLE colour is blue-green-red";
    EXPECT_TRUE(h->SetColorEx("f?s|d", 0x00FF00));
    EXPECT_EQ(item->foreground(0).color(), QColor(0, 255, 0));
    EXPECT_TRUE(h->SetColor("f", "s", "d", 0x00FF00)) << "the same value";
    // Icons are made once and shared, so a changed cache key means that another image was set.
    const qint64 shownKey = item->icon(0).cacheKey();
    EXPECT_TRUE(h->SetShowEx("f?s|d", FALSE));
    EXPECT_FALSE(h->GetShow("f", "s", "d"));
    EXPECT_NE(item->icon(0).cacheKey(), shownKey) << "the hidden image";
    // Unknown names are refused, not added: here the data set is missing, in the next line the
    // storage.
    EXPECT_FALSE(h->SetColor("f", "s", "x", 0));
    EXPECT_FALSE(h->SetShowEx("f?x|d", TRUE));
}

TEST(DataNavItems, RenameItemExRenamesOneLevelOnly)
{
    // Each row starts from f with storage s holding d and x, and g with storage t. The texts of a
    // refused row are left empty, as the unchanged tree is expected for it.
    const struct {
        const char* from;
        const char* to;
        BOOL result;
        QStringList texts;
    } cases[] = {
        {"f?s|d", "f?s|e", TRUE, {"f", "  s", "    e", "    x", "g", "  t"}},
        {"f?s", "f?u", TRUE, {"f", "  u", "    d", "    x", "g", "  t"}},
        {"f", "h", TRUE, {"h", "  s", "    d", "    x", "g", "  t"}},
        {"f?s|d", "h?u|d", FALSE, {}},         // two parts differ
        {"f?s|d", "f?s|d", FALSE, {}},         // equal names
        {"f?s|d", "f?s|x", FALSE, {}},         // the new name exists
        {"f?s|missing", "f?s|new", FALSE, {}}, // the old name does not
        {"f", "g", FALSE, {}},                 // an existing file
        {"f?s|d", "f?s", FALSE, {}},           // different part counts
        {"", "", FALSE, {}},
    };
    const QStringList untouched = {"f", "  s", "    d", "    x", "g", "  t"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // A fresh host for each row, since a successful rename would change the start of the next
        // one.
        DataNavHost h;
        h.add("f", "s", "d", FALSE, TRUE, 0x123456);
        h.add("f", "s", "x");
        h.add("g", "t");
        // A copy, to compare with after the call. Items compare without their tree items, so the
        // drawn tree is checked separately by its texts.
        const CFileMap before = h->items();
        EXPECT_EQ(h->RenameItemEx(c.from, c.to), c.result);
        EXPECT_EQ(h.texts(), c.result ? c.texts : untouched);
        if (!c.result) {
            EXPECT_EQ(h->items(), before) << "nothing changed";
        }
    }
    // A renamed storage keeps its data sets with their flags, colours and tree items.
    DataNavHost h;
    h.add("f", "s", "d", FALSE, FALSE, 0x123456);
    QTreeWidgetItem* item = h->items().at("f").storages.at("s").datasets.at("d").item;
    ASSERT_TRUE(h->RenameItemEx("f?s", "f?u"));
    const CDataSetItem& moved = h->items().at("f").storages.at("u").datasets.at("d");
    // The null tree item in the expected value plays no part in the comparison, so the pointer
    // needs the check of its own that follows.
    EXPECT_EQ(moved, (CDataSetItem{FALSE, 0x123456, nullptr}));
    EXPECT_EQ(moved.item, item);
    EXPECT_EQ(h->GetSaved("f"), FALSE);
}

TEST(DataNavItems, DeleteItemRemovesALevelWithEverythingBelow)
{
    // The last part that is not empty decides the level: "f", "s", "" deletes the storage with d
    // and x, and leaves file f without children. A missing name deletes nothing, even when the
    // parts before it exist.
    const struct {
        const char* file;
        const char* storage;
        const char* dataset;
        BOOL result;
        QStringList texts;
    } cases[] = {
        {"f", "s", "d", TRUE, {"f", "  s", "    x", "g"}},
        {"f", "s", "", TRUE, {"f", "g"}},
        {"f", "", "", TRUE, {"g"}},
        {"g", "", "", TRUE, {"f", "  s", "    d", "    x"}},
        {"f", "s", "missing", FALSE, {"f", "  s", "    d", "    x", "g"}},
        {"f", "missing", "", FALSE, {"f", "  s", "    d", "    x", "g"}},
        {"missing", "", "", FALSE, {"f", "  s", "    d", "    x", "g"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "?" + c.storage + "|" + c.dataset);
        // Built anew for each row, because a deletion would otherwise carry over to the next.
        DataNavHost h;
        h.add("f", "s", "d");
        h.add("f", "s", "x");
        h.add("g");
        EXPECT_EQ(h->DeleteItem(c.file, c.storage, c.dataset), c.result);
        EXPECT_EQ(h.texts(), c.texts);
    }
    DataNavHost h;
    h.add("f", "s", "d");
    EXPECT_TRUE(h->DeleteItemEx("f?s|d"));
    EXPECT_FALSE(h->GetShowEx("f?s|d"));
    h->DeleteAllItems();
    EXPECT_TRUE(h.texts().isEmpty());
    EXPECT_TRUE(h->items().empty());
    // Without a window the items go, but nothing drawn was removed.
    Unparented u;
    u.control->AddItem("f", "s", "", TRUE, TRUE, 0);
    EXPECT_FALSE(u.control->DeleteItem("f", "s", ""));
    EXPECT_TRUE(u.control->items().at("f").storages.empty());
}

TEST(DataNavItems, ExpandCollapsesExpandsOrTogglesAnItemAndItsDescendants)
{
    // Expanded items listed after the action, starting from all collapsed or all expanded.
    const struct {
        const char* file;
        const char* storage;
        SHORT action;
        bool startExpanded;
        QStringList expanded;
    } cases[] = {
        {"", "", EXPAND_EXPAND, false, {"f", "f?s", "f?t", "g", "g?u"}},
        {"", "", 7, false, {"f", "f?s", "f?t", "g", "g?u"}}, // any other value expands
        {"", "", EXPAND_COLLAPSE, true, {}},
        {"f", "", EXPAND_EXPAND, false, {"f", "f?s", "f?t"}},
        {"f", "s", EXPAND_EXPAND, false, {"f?s"}},
        {"f", "", EXPAND_COLLAPSE, true, {"g", "g?u"}},
        {"f", "", EXPAND_TOGGLE, false, {"f", "f?s", "f?t"}},
        {"g", "", EXPAND_TOGGLE, true, {"f", "f?s", "f?t"}},
        {"missing", "", EXPAND_EXPAND, false, {}},
        {"f", "missing", EXPAND_EXPAND, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "?" + c.storage + " " + std::to_string(c.action));
        DataNavHost h;
        h.add("f", "s", "d");
        h.add("f", "t", "e");
        h.add("g", "u", "x");
        // Sets the starting state of the whole tree, whatever state newly added items have.
        h->Expand("", "", c.startExpanded ? EXPAND_EXPAND : EXPAND_COLLAPSE);
        h->Expand(c.file, c.storage, c.action);
        QStringList expanded;
        // Walks the maps, not the tree, so the list comes out in name order with each file before
        // its storages. An item can count as expanded while its parent is collapsed.
        for (const auto& [fileName, file] : h->items()) {
            if (file.item->isExpanded())
                expanded << fileName;
            for (const auto& [storageName, storage] : file.storages)
                if (storage.item->isExpanded())
                    expanded << fileName + u'?' + storageName;
        }
        EXPECT_EQ(expanded, c.expanded);
    }
}

TEST(DataNavItems, SavedFlagsOfKnownFilesOnlyAndAlsoBeforeTheWindow)
{
    Unparented u;
    u.control->AddItem("f", "", "", TRUE, TRUE, 0);
    // Cleared so that the check below cannot be satisfied by a mark left from adding the file.
    u.control->SetModifiedFlag(false);
    EXPECT_FALSE(u.control->SetSaved("unknown", FALSE));
    EXPECT_TRUE(u.control->SetSaved("f", FALSE));
    EXPECT_EQ(u.control->GetSaved("f"), FALSE) << "kept though the file was not drawn";
    EXPECT_TRUE(u.control->IsModified());

    Variant result;
    // For an unknown file the error comes back as Invoke's own result; for a known one the flag
    // arrives in the variant as a 32-bit value, hence lVal.
    EXPECT_EQ(invoke(u.control, DISPID_GETSAVED, {Variant::fromString(QStringLiteral("unknown"))}, &result),
              kUnknownFileError);
    ASSERT_EQ(invoke(u.control, DISPID_GETSAVED, {Variant::fromString(QStringLiteral("f"))}, &result), S_OK);
    EXPECT_EQ(result.lVal, FALSE);

    QWidget window;
    u.control->setParent(&window);
    QTreeWidgetItem* item = u.control->items().at("f").item;
    ASSERT_TRUE(item);
    // The file was set to unsaved before it was drawn, so this is the key of the unsaved image.
    const qint64 unsavedKey = item->icon(0).cacheKey();
    EXPECT_TRUE(u.control->SetSaved("f", TRUE));
    EXPECT_NE(item->icon(0).cacheKey(), unsavedKey) << "the saved file's image";
    u.control->setParent(nullptr);
}

TEST(DataNavItems, ShortFileNamesShowTheNameWhileTheSelectionGivesTheFullPath)
{
    DataNavHost h;
    h.add("/data/run 1/b.spc", "s", "d");
    h->SetModifiedFlag(false);
    // Only the drawn text is shortened to the part after the last slash. The map keeps the full
    // path as its key, so the lookups below still use it.
    h->SetShortFilenames(TRUE);
    EXPECT_TRUE(h->IsModified());
    EXPECT_EQ(h.texts(), QStringList({"b.spc", "  s", "    d"}));
    h.tree()->setCurrentItem(h->items().at("/data/run 1/b.spc").item);

    // Through Invoke, as hosts ask: the level and three new texts.
    BSTR parts[3] = {SysAllocQString(QStringLiteral("old")), nullptr, nullptr};
    std::vector<Variant> args;
    for (BSTR& p : parts) {
        Variant v;
        // A by-reference variant only points at the caller's string and does not own it. The
        // control writes through the pointer, and the test frees the strings itself afterwards.
        v.vt = VT_BYREF | VT_BSTR;
        v.pbstrVal = &p;
        args.push_back(v);
    }
    Variant result;
    ASSERT_EQ(invoke(h.control, DISPID_GETSELECTION, args, &result), S_OK);
    // The level is a SHORT, so it is read from iVal.
    EXPECT_EQ(result.iVal, LEVEL_FILE);
    EXPECT_EQ(QStringFromBSTR(parts[0]), QStringLiteral("/data/run 1/b.spc"));
    EXPECT_EQ(QStringFromBSTR(parts[1]), QString());
    for (BSTR p : parts)
        SysFreeString(p);

    h->SetShortFilenames(FALSE);
    EXPECT_EQ(h.texts().first(), QStringLiteral("/data/run 1/b.spc"));
    h.tree()->setCurrentItem(h->items().at("/data/run 1/b.spc").storages.at("s").datasets.at("d").item);
    QString canonical;
    EXPECT_EQ(h->GetSelectionEx(&canonical), LEVEL_DATASET);
    EXPECT_EQ(canonical, QStringLiteral("/data/run 1/b.spc?s|d"));
    // This clears the selection but leaves the current item as it is, so LEVEL_NONE shows that the
    // answer follows the selection.
    h.tree()->clearSelection();
    QString file = QStringLiteral("x");
    // Null may be passed for parts that are not wanted; the one that is passed loses its old text
    // "x".
    EXPECT_EQ(h->GetSelection(&file, nullptr, nullptr), LEVEL_NONE);
    EXPECT_EQ(file, QString());
}

TEST(DataNavItems, EventsCarryThreePartsOrTheCanonicalName)
{
    DataNavHost h;
    h.add("f", "s", "d");
    QTreeWidgetItem* dataset = h->items().at("f").storages.at("s").datasets.at("d").item;
    QTreeWidgetItem* storage = h->items().at("f").storages.at("s").item;
    EXPECT_EQ(h->GetNotifyUsingCanonicalName(), TRUE);
    h.tree()->setCurrentItem(dataset);
    h->SetNotifyUsingCanonicalName(FALSE);
    h.tree()->setCurrentItem(storage);
    // One entry for each change shows that only one form is sent at a time. The storage's entry
    // ends in a bar because its data-set part is empty.
    EXPECT_EQ(h.selected, QStringList({"f?s|d", "f|s|"}));
}

TEST(DataNavItems, SetDataAsksTheHostForEachRecordAndAddsTheIncluded)
{
    DataNavHost h;
    // An item from before, to show that SetData clears the tree even if no record is then
    // included.
    h.add("old");
    auto refuseAll = Platform::Com::makeObject<FakeEnumerator>(
        QList<Spectrum::DATASET_ENTRY>{record("f?s|d", TRUE, 0xFF, TRUE), record("f?s|e", TRUE, 0xFF, TRUE)});
    QStringList asked;
    auto connection =
        QObject::connect(h.control, &CDataNavCtrl::AskIncludeItemEx, [&](const QString& name, BOOL* include) {
            asked << name;
            EXPECT_EQ(*include, TRUE) << "TRUE on entry";
            *include = FALSE;
        });
    EXPECT_EQ(h->SetData(refuseAll.get()), S_OK);
    EXPECT_EQ(asked, QStringList({"f?s|d", "f?s|e"}));
    EXPECT_TRUE(h.texts().isEmpty()) << "everything deleted first, nothing included";
    // Only records really handed out are noted, so a further call at the end of the list adds
    // nothing here.
    ASSERT_EQ(refuseAll->presets.size(), 2);
    // The control fills each record with these values before asking for it: not saved, colour
    // 0xFF000000 and not shown.
    EXPECT_EQ(refuseAll->presets[0].saved, FALSE);
    EXPECT_EQ(refuseAll->presets[0].color, 0xFF000000u);
    EXPECT_EQ(refuseAll->presets[0].shown, FALSE);
    // Removed so that the handler that refuses everything takes no part in the second run.
    QObject::disconnect(connection);

    // Three-part questions; the second record refused.
    h->SetNotifyUsingCanonicalName(FALSE);
    QObject::connect(h.control, &CDataNavCtrl::AskIncludeItem,
                     [&](const QString& f, const QString& s, const QString& d, BOOL* include) {
                         asked << f + u'/' + s + u'/' + d;
                         *include = d != QStringLiteral("e");
                     });
    // The first record makes file f as unsaved. The refused second one says saved, so
    // GetSaved("f") must still be FALSE below. The third makes file g with a hidden data set.
    auto some = Platform::Com::makeObject<FakeEnumerator>(
        QList<Spectrum::DATASET_ENTRY>{record("f?s|d", FALSE, 0x0000FF, TRUE), record("f?s|e", TRUE, 0, TRUE),
                                       record("g?t|x", TRUE, 0, FALSE)});
    asked.clear();
    EXPECT_EQ(h->SetData(some.get()), S_OK);
    EXPECT_EQ(asked, QStringList({"f/s/d", "f/s/e", "g/t/x"}));
    EXPECT_EQ(h.texts(), QStringList({"f", "  s", "    d", "g", "  t", "    x"}));
    EXPECT_EQ(h->GetSaved("f"), FALSE);
    EXPECT_EQ(h->GetShow("g", "t", "x"), FALSE);
    EXPECT_EQ(h->items().at("f").storages.at("s").datasets.at("d").color, 0x0000FFu);

    // A null enumerator is an error, yet the items are gone afterwards: a failed call does not
    // bring them back.
    EXPECT_EQ(h->SetData(nullptr), E_FAIL);
    EXPECT_TRUE(h.texts().isEmpty());
    auto other = Platform::Com::makeObject<NotAnEnumerator>();
    // An object of another kind gives the error of the interface query, not E_FAIL.
    EXPECT_EQ(h->SetData(other.get()), E_NOINTERFACE);
}

TEST(DataNavItems, TheItemsGoToTheStorageAndComeBackDrawn)
{
    DataNavHost h;
    h.add("f", "s", "d", TRUE, TRUE, 0x0000FF);
    auto stg = Testing::memoryStorage();
    ASSERT_EQ(h->Save(stg.get(), TRUE), S_OK);
    EXPECT_EQ(Testing::streamBytes(stg.get(), QStringLiteral("TreeData")),
              Testing::hexBytes("01000000 0166 01000000 01000000 0173 01000000 0164 01000000 FF000000"));

    DataNavHost back;
    // Must disappear, as loading replaces the items and does not merge them.
    back.add("other");
    ASSERT_EQ(back->Load(stg.get()), S_OK);
    // The two controls have different tree items; the comparison covers names, flags and colours
    // only.
    EXPECT_EQ(back->items(), h->items());
    EXPECT_EQ(back.texts(), QStringList({"f", "  s", "    d"}));

    // A storage without the "TreeData" stream.
    auto empty = Testing::memoryStorage();
    EXPECT_EQ(back->Load(empty.get()), E_FAIL);
    EXPECT_EQ(back.texts(), QStringList({"f", "  s", "    d"})) << "kept on failure";
    EXPECT_EQ(back->Save(nullptr, TRUE), E_FAIL);
}

TEST(DataNavItems, PropertiesAndItemsTravelThroughTheHostsStorage)
{
    DataNavHost h;
    h.add("/data/b.spc", "s", "d", FALSE, TRUE, 0x00FF00);
    h->SetShortFilenames(TRUE);
    // Notifying by canonical name is on in a new control, so finding it off after the load proves
    // that the stored value was read.
    h->SetNotifyUsingCanonicalName(FALSE);
    h->SetShowSelAlways(FALSE);
    auto stg = Testing::memoryStorage();
    // Saved through the interface a host would query for, not through the class itself, so the
    // properties and the items must both pass through this one call.
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(h.ref.get())->Save(stg.get(), TRUE), S_OK);

    DataNavHost back;
    EXPECT_EQ(back->GetAppearance(), 1) << "a new tree has the three-dimensional border";
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(back.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(back->GetShortFilenames(), TRUE);
    EXPECT_EQ(back->GetNotifyUsingCanonicalName(), FALSE);
    EXPECT_EQ(back->GetShowSelAlways(), FALSE);
    EXPECT_EQ(back->GetAppearance(), 1);
    EXPECT_EQ(back->items(), h->items());
    // The loaded short-name setting applies to the loaded items: "/data/b.spc" is drawn as
    // "b.spc", while the map keeps the path.
    EXPECT_EQ(back.texts(), QStringList({"b.spc", "  s", "    d"})) << "drawn with the loaded names' form";
}
