// The fixture of the photometric document's command tests: a document on the real tables, curve and
// method controls, with the commands' texts and enablement read as the menus show them.
#pragma once

#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoMethodEditor.h"
#include "Spectro/Photometric/Method/AverageDlg.h"
#include "Spectro/Photometric/Method/FileNameDialogs.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>

#include <QTimer>
#include <algorithm>

namespace {

using namespace Photometric;
using C = CPhotoDocCommands;

// Answers the next modal dialog of type D: what it showed is kept, then the callback acts on it.
template <class D> class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(D&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            ++shown;
            m_act(*dialog);
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(D&)> m_act;
    QTimer m_timer;
};

class PhotoDocTableCommandsTest : public PhotoDocTesting::PhotoDocReadingTest {
protected:
    // A document whose method calibrates the standards' "WL500" column with a curve of the type,
    // its panes arranged for that type; each sample is read the number of repeats.
    CPhotoDoc* curveDocument(int type, int repeats = 1)
    {
        CPhotoDoc* doc = makeDocument({500.0}, repeats);
        CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
        record.FormulaKind = 0;
        record.WavelengthNames = QStringList{QStringLiteral("WL500")};
        record.WavelengthExpression = record.ColumnName = QStringLiteral("WL500");
        doc->GetMethodSheet()->SetCalibrationType(type);
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        doc->Graphs().ArrangeForCalibrationType(type);
        EXPECT_EQ(doc->Graphs().GetLayoutType(), type);
        return doc;
    }
    static CTableLink link(CPhotoDoc* doc, int kind)
    {
        return CTableLink::ForKind(kind, doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid());
    }
    // Rows with a number in every wavelength column (and, where there is one, the concentration).
    void fill(CPhotoDoc* doc, int kind, const QStringList& ids, double value = 0.5)
    {
        CTableLink table = link(doc, kind);
        QStringList columns;
        ASSERT_TRUE(VariantToStringArray(table.GetWLColNames(), columns));
        for (const QString& id : ids) {
            ASSERT_EQ(table.AddRow(id), S_OK) << id.toStdString();
            for (const QString& column : columns)
                ASSERT_EQ(table.AddData(column, id, Platform::Com::Variant::fromDouble(value)), S_OK);
            if (table.HasConcentrationColumn()) {
                ASSERT_EQ(
                    table.AddData(table.GetConcColName(), id, Platform::Com::Variant::fromDouble(value)),
                    S_OK);
            }
        }
    }
    static QStringList ids(CPhotoDoc* doc, int kind)
    {
        QStringList list;
        link(doc, kind).GetSampleIDsInRowOrder(list);
        return list;
    }
    static BOOL enabled(CPhotoDoc* doc, UINT id, int* check = nullptr)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->GetDocumentCommands().OnUpdateCommand(id, &ui)) << id;
        if (check)
            *check = ui.checkSet() ? ui.check() : -1;
        return ui.enabled() ? TRUE : FALSE;
    }
    // The texts shown, as the commands' string ids give them.
    static QStringList texts(std::initializer_list<UINT> ids)
    {
        QStringList list;
        for (UINT id : ids)
            list << commandString(id);
        return list;
    }
};
