// The text import plug-in: an ITEVSpectrumImport that reads X and Y columns of delimited text files
// (".asc", ".txt", ".csv") through a two-page wizard.
#pragma once

#include "Container/Interfaces/ITEVSpectrumImport.h"
#include "Import/TextImport/ImportSettings.h"
#include "Platform/Com/Unknown.h"

#include <vector>

namespace TextImport {

inline constexpr CLSID CLSID_TextImport = makeGuid("{F64499CA-8D7B-4FE7-A489-9A03360625DB}");
inline constexpr const char* kProgId = "TextImport";

class CTextImport : public Platform::Com::ComObject<ITEVSpectrumImport> {
public:
    CTextImport();

    HRESULT SetSettingsKey(const Platform::Registry::Key& key) override;
    HRESULT GetFileFilter(QString* filter) override;
    HRESULT CanImport(const QString& file) override;
    HRESULT RunWizard(const QString& file) override;
    HRESULT Reserved(const QString& text) override;
    HRESULT GetData(std::unique_ptr<double[]>* x, std::unique_ptr<double[]>* y) override;
    HRESULT GetStatus(long* count) override;
    HRESULT GetProperties(QStringList* names, QStringList* values) override;
    HRESULT GetMeasMode(long* mode) override;
    HRESULT GetNameText(QString* text) override;

private:
    void showError(const QString& file, const QString& what);

    Platform::Registry::Key m_key;
    ImportSettings m_settings;
    QString m_file;
    std::vector<double> m_x, m_y;
};

} // namespace TextImport
