// The unknown-sample table library: its control (made here), its pages and its type library.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModule.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace {

using PhotoTbl::TableControl;
using PhotoTbl::TablePage;
using Platform::Com::kRegApartment;
using Platform::Com::kRegInsertable;

// The two view pages of the framework carry the same class ids in every table library.
const Platform::Com::ServerClass kClasses[] = {
    TableControl(UnknownGrid::CLSID_UnknownGridCtrl, UnknownGrid::kUnknownGridTypeName,
                 "TESSARIN.UNKNOWNGRID.UnknownGridCtrl.1", kRegInsertable | kRegApartment,
                 &Platform::Com::createFactoryFor<UnknownGrid::CUnknownGridCtrl>),
    TablePage(makeGuid("{1175B9D2-67D4-11D0-BF7E-0800096B09FF}"), "UnknownGrid Property Page"),
    TablePage(makeGuid("{73E91481-BD51-11D0-BF7E-0800096B09FF}"), "UnknownViewColsPropPage"),
    TablePage(makeGuid("{73E91484-BD51-11D0-BF7E-0800096B09FF}"), "UnknownViewRowsPropPage"),
    TablePage(makeGuid("{90007DC1-E6C9-11CF-9B12-0800096BCA25}"), " "),
    TablePage(makeGuid("{7CF74DE1-E6CD-11CF-9B12-0800096BCA25}"), " "),
};

const PhotoTbl::TableModule kModule{
    kClasses,
    {UnknownGrid::LIBID_UNKNOWNGRIDLib, "1.0", "UnknownGrid OLE Control module"},
    &PhotoTbl::StartTableModule};

} // namespace

PHOTOTBL_TABLE_MODULE_EXPORTS(kModule)
