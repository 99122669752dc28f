// Line attributes between the curve control, the registry and the document's maps.
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Controls/CurveView.h"

#include "Platform/Registry/Registry.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using Platform::Registry::Key;

class LineAttributesTest : public Testing::TempEnvTest {};

TEST_F(LineAttributesTest, TheRegistryFormTakesOnlyValuesOfTheirType)
{
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Line"), key), ERROR_SUCCESS);
    // The values set here differ from those of a default record, so equality after loading cannot
    // come from values that were never read.
    CurveViewLineAttributes saved(QStringLiteral("Std"));
    saved.colour = 0x0000FF;
    saved.lineType = 2;
    saved.lineWidth = 3;
    saved.annotationType = 4;
    saved.annotationColour = 0x00FF00;
    ASSERT_TRUE(SaveLineAttributes(saved, key));
    CurveViewLineAttributes loaded;
    ASSERT_TRUE(LoadLineAttributes(loaded, key));
    EXPECT_EQ(loaded, saved);

    // Mistyped values are ignored: the record keeps its own.
    ASSERT_EQ(key.setString(QStringLiteral("Line Width"), QStringLiteral("7")), ERROR_SUCCESS);
    // The two values are mistyped in opposite directions: the width is now a string, even though
    // "7" could be read as a number, and the name is now a number.
    ASSERT_EQ(key.setDWord(QStringLiteral("Line Name"), 5), ERROR_SUCCESS);
    CurveViewLineAttributes fresh(QStringLiteral("Mine"));
    ASSERT_TRUE(LoadLineAttributes(fresh, key));
    // 1 is the width a new record has, neither the 3 saved earlier nor the 7 of the string. The
    // load still reports success, and the colour, whose value kept its type, is taken from the
    // key.
    EXPECT_EQ(fresh.lineWidth, 1);
    EXPECT_EQ(fresh.name, QStringLiteral("Mine"));
    EXPECT_EQ(fresh.colour, 0x0000FF);
}

TEST_F(LineAttributesTest, LinesTravelBetweenTheCurveAndTheMap)
{
    // The curve control lives in a library of its own and has to be registered before Create can
    // make one.
    ASSERT_TRUE(Testing::loadAndRegister(CURVEVIEW_LIBRARY));
    QWidget host;
    CCurveView curve(&host);
    ASSERT_TRUE(curve.Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, 5004));

    CurveViewLineAttributes look;
    look.colour = 0x00FF00;
    look.lineType = 1;
    look.lineWidth = 2;
    look.annotationType = 3;
    look.annotationColour = 0x0000FF;
    AddLineToCurve(look, &curve, QStringLiteral("Sample 1"), 0); // the line has no readings yet
    EXPECT_TRUE(curve.DoesReferenceDataSetExist(QStringLiteral("Sample 1")));
    // Without a name or without a curve there is nothing to add to, and the call answers 1 in
    // place of S_OK.
    EXPECT_EQ(AddLineToCurve(look, &curve, QString(), 0), 1);
    EXPECT_EQ(AddLineToCurve(look, nullptr, QStringLiteral("x"), 0), 1);
    // With readings the line is drawn and takes its attributes.
    Platform::Com::Variant x, y, none;
    for (auto* v : {&x, &y}) {
        v->vt = VT_ARRAY | VT_R8;
        v->parray = SafeArrayCreateVector(VT_R8, 0, 2);
        for (LONG i = 0; i < 2; ++i) {
            const double value = 1.0 + i;
            SafeArrayPutElement(v->parray, &i, &value);
        }
    }
    ASSERT_EQ(curve.AddReferenceData(QStringLiteral("Sample 1"), x, y, none, none), S_OK);
    // The line to change is found by the name inside the attributes. "look" has none, so a named
    // copy is needed.
    CurveViewLineAttributes named = look;
    named.name = QStringLiteral("Sample 1");
    EXPECT_EQ(ApplyLineAttributesToCurve(named, &curve), S_OK);

    // The "old" entry must be gone afterwards: collecting replaces the map's content, whereas
    // reading a map from an archive adds to it.
    CLineAttributeMap map{{QStringLiteral("old"), CurveViewLineAttributes()}};
    ASSERT_TRUE(CollectLineAttributes(&curve, map));
    ASSERT_EQ(map.keys(), QStringList{QStringLiteral("Sample 1")});
    const CurveViewLineAttributes got = map.value(QStringLiteral("Sample 1"));
    EXPECT_TRUE(got.name.isEmpty()); // the key carries the name
    EXPECT_EQ(got.colour, look.colour);
    EXPECT_EQ(got.lineWidth, look.lineWidth);
    EXPECT_EQ(got.annotationType, look.annotationType);

    // Neither the empty name nor the unknown one may change the record, which keeps its default
    // width of 1.
    CurveViewLineAttributes kept(QStringLiteral("k"));
    EXPECT_EQ(ReadLineAttributesFromCurve(kept, &curve, QString()), 1);
    EXPECT_NE(ReadLineAttributesFromCurve(kept, &curve, QStringLiteral("No such line")), S_OK);
    EXPECT_EQ(kept.lineWidth, 1);

    ASSERT_EQ(curve.DeleteAllReferenceData(), S_OK);
    // With no lines left the result is false, and the map is emptied as well, so "Sample 1" from
    // the call above does not linger.
    EXPECT_FALSE(CollectLineAttributes(&curve, map));
    EXPECT_TRUE(map.isEmpty());
}

} // namespace
