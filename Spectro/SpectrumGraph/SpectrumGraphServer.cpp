// The control library's exports: the spectrum graph served by class id.
#include "Platform/Com/ComServer.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

namespace {

const Platform::Com::ServerClass kClasses[] = {
    {SpectrumGraph::CLSID_SpectrumGraph, "Spectrum Graph Control", "SPECTRUMGRAPH.SpectrumGraphCtrl.1",
     "SPECTRUMGRAPH.SpectrumGraphCtrl", "1.0",
     &Platform::Com::createFactoryFor<SpectrumGraph::CSpectrumGraph>, false,
     SpectrumGraph::kSpectrumGraphMiscStatus},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
