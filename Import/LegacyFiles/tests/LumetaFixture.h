// What the tests of the earlier-package files share: files composed byte by byte, a string table
// for the caller's scope, a recording message service and a temporary folder.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Platform/Resources/Resources.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Little-endian bytes appended field by field.
class Bytes {
public:
    Bytes& u8(int v);
    Bytes& i16(int v);
    Bytes& i32(int32_t v);
    Bytes& f32(float v);
    Bytes& text(const QByteArray& t, int size); // zero-filled block
    Bytes& zeros(int size);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

struct SpectrumFile {
    int rawFlag = 1;
    int typeByte = 0;
    int mode = 2, speedCode = 2, slitCode = 1;
    float start = 800.0f, end = 400.0f;
    QByteArray comment = "sample A";
    QByteArray timeText = "13:45:07", dateText = "06/15/98";
    int count = 401;
    std::vector<float> y; // empty: i * 0.001
    QByteArray bytes() const;
};

struct TimeCourseFile {
    int typeByte = 2; // 2 or 5 (plus 8 for the RX-230 series)
    int mode = 2, slitCode = 3;
    float wavelength = 340.0f;
    // type 2
    float interval = 0.5f;
    int unit = 1, firstIndex = 10;
    // type 5
    int rangeUnit = 1;
    float origin1 = 1.0f, origin2 = 0.5f, value1 = 0.25f, rangeStart = 2.0f, rangeEnd = 4.0f, value2 = 0.75f;
    int count = 3;
    QByteArray bytes() const;
};

class LumetaTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray contents(const QString& path) const;

    struct Read {
        BOOL ok = FALSE;
        std::unique_ptr<double[]> x, y;
        int count = -1, mode = -7, rawFlag = -1;
        TevUtil::CIntlDateTime time;
        QString comment;
        QStringList labels, values;
        LegacyFiles::TimeCourseInfo timeCourse;
        QString row(unsigned labelId) const; // the value of the first row with that label
    };
    Read read(const QString& path, int filter = LegacyFiles::kFilterSpectra);

    QTemporaryDir m_dir;
    TevUtil::ScopedRecordingMessages m_messages;
    Platform::Resources::ResourceScope m_strings;

public:
    LumetaTest();
};
