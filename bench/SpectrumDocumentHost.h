// A spectrum document with its graphs for the benchmarks, in a registry and home of the run's own,
// with the graph, method view and history controls registered and a fake container's services.
#pragma once

#include "Report/History/HistoryCtrl.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/RegistryAndHome.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace Bench {

class SpectrumDocumentHost {
public:
    class Document : public Spectrum::CSpectrumDoc {
    public:
        using Spectrum::CSpectrumDoc::m_memoryManager;
    };

    SpectrumDocumentHost() : m_classes(m_dir.path()), m_services(m_container)
    {
        m_view.resize(600, 400);
        m_doc.GetDocumentPanes().CreateGraphs(&m_view);
    }

    Document& doc() { return m_doc; }

    // A file of storages of data sets, each a ramp of points values, in memory and in the panes;
    // the packed names of its data sets.
    QStringList addRampFile(const QString& file, bool modified, int storages, int dataSets, long points)
    {
        QStringList names;
        m_doc.m_memoryManager.AddFile(file, modified);
        for (int s = 0; s < storages; ++s) {
            const QString storage = QStringLiteral("Storage %1").arg(s);
            m_doc.m_memoryManager.AddStorage(file, storage);
            for (int d = 0; d < dataSets; ++d) {
                auto x = std::make_unique<double[]>(size_t(points));
                auto y = std::make_unique<double[]>(size_t(points));
                for (long i = 0; i < points; ++i) {
                    x[size_t(i)] = 400.0 + double(i);
                    y[size_t(i)] = 0.01 * double(i + d);
                }
                double *xs = x.get(), *ys = y.get();
                Spectrum::CSpcDataSetInfo info;
                info.m_strName = QStringLiteral("Dataset %1").arg(d);
                std::unique_ptr<Spectrum::CMemoryStorage> method;
                m_doc.m_memoryManager.AddDataSet(file, storage, x, y, points, 2, method, &info);
                names.append(Spectrum::CKineDataSetName(file, storage, info.m_strName).GetPackedName());
                m_doc.GetDocumentPanes().AddDataSetToPanes(names.back(), xs, ys, points, 2, TRUE);
            }
        }
        return names;
    }

private:
    // The environment and the control classes, before the container and the document.
    struct Classes {
        explicit Classes(const QString& root)
        {
            Testing::useRegistryAndHomeBelow(root);
            SpectrumGraph::CSpectrumGraph::registerClass();
            MethodView::CMethodViewCtrl::registerClass();
            History::CHistoryCtrl::registerClass();
        }
    };

    QTemporaryDir m_dir;
    Classes m_classes;
    ComPtr<Testing::FakeContainer> m_container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices m_services;
    QWidget m_view;
    Document m_doc;
};

} // namespace Bench
