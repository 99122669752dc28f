// The linked text field in the shared test host window, as a report page holds it, and the helpers
// its tests share.
#pragma once

#include "Report/ReportField/ReportFieldCtrl.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ReportFieldTests {

struct FieldHost : Testing::ControlHost<ReportField::CReportFieldCtrl> {
    FieldHost() : ControlHost(QSize(320, 120), QRect(10, 10, 300, 100)) {}
};

// Drawn over magenta, so that what the field leaves transparent shows.
inline QImage drawField(ReportField::CReportFieldCtrl* c, QSize size = QSize(200, 60))
{
    return Testing::drawControl(c, size, Qt::magenta, QImage::Format_ARGB32);
}

using Testing::memoryStorage;
using Testing::saveShot;

} // namespace ReportFieldTests
