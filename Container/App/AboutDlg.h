// Help > About: the product, its version, to whom it is registered and the installed components
// with their icons and versions.
#pragma once

#include "Common/TevUI/Dialog.h"
#include "Container/App/SplashScreen.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QListWidget;
class QTreeWidget;

namespace Container {

class ORVEXA_EXPORT CAboutDlg : public CDialog {
    Q_OBJECT
public:
    enum : UINT { IDD = 30050, IDC_ICON = 1031, IDC_PRODUCT = 1024, IDC_VERSION = 1032, IDC_REGISTERED = 1008,
                  IDC_COMPONENTS = 1010 };

    struct Component {
        QIcon icon;
        QString name;
        QString version;
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Set before the dialog opens: the product (profile) name, the software version and the
    // rows of the components list (the application shell, the report generator, each module).
    QString productName;
    QString softwareVersion;
    std::vector<Component> components;

    QTreeWidget* componentList() const { return m_components; }
    QListWidget* registeredList() const { return m_registered; }
    // A double click on the icon: with every component selected, the picture behind it.
    void OnIconDoubleClicked();
    TEVSplashScreen* picture() const { return m_picture; }

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_product;
    QLabel* m_version;
    QListWidget* m_registered;
    QTreeWidget* m_components;
    QPointer<TEVSplashScreen> m_picture;
};

} // namespace Container
