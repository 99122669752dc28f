/*
 * Drives floating labels in a hosted graph: a label is made at a pixel, anchored to data
 * coordinates, then edited, restyled, dragged or deleted, and the outcome is read from the label,
 * the tracker and the stored defaults. What the editor reports can take effect later, through the
 * event loop, so such tests poll with waitFor() or process events before they check. The colour
 * and font dialogs are replaced through labelDialogs(), which is shared state that the fixture
 * puts back. The LogFontCodec tests need no graph and pin down the byte form of a LogFont.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"
#include "Spectro/PhotometricsComponents/GraphWin/LogFontCodec.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/CodePage/CodePage.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QMenu>
#include <QSignalSpy>

using namespace GraphWin;
using Testing::waitFor;

namespace FloatingLabelsTesting {

class FloatingLabels : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // Tests install lambdas that may capture their own locals by reference, so the saved
        // functions go back before another test can call them.
        labelDialogs() = m_saved;
        Testing::TempEnvTest::TearDown();
    }
    // Adds a label at the pixel p of the graph and answers it.
    static CFloatingLabel* add(GraphHost& h, QPoint p)
    {
        EXPECT_EQ(h.graph.AddFloatingLabel(h.global(p)), GRAPH_OK);
        // The label is looked up through lastLabelId because AddFloatingLabel answers only a
        // status; an id without a label gives null.
        return h.g().floatingLabelsPart().FindFloatingLabel(h.g().state().lastLabelId);
    }

private:
    // Copied while the fixture is constructed, before a test body can replace a dialog.
    LabelDialogs m_saved = labelDialogs();
};

TEST_F(FloatingLabels, IdsStartAt2002AndAreNeverReused)
{
    GraphHost h;
    CFloatingLabel* first = add(h, {100, 100});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), 2002);
    EXPECT_EQ(first->text(), graphString(IDS_GRAPH_LABEL_TEXT));
    EXPECT_EQ(first->text(), QStringLiteral("文本"));
    EXPECT_EQ(h.g().floatingLabelsPart().SelectedFloatingLabel(), first);
    EXPECT_TRUE(first->editor()->isVisible());
    EXPECT_EQ(add(h, {150, 150})->id(), 2003);
    // Removing the highest id must not free it: the next label gets 2004, and clearing the whole
    // graph does not restart the count either.
    h.g().floatingLabelsPart().OnDeleteLabel(2003);
    EXPECT_EQ(h.g().floatingLabelsPart().FindFloatingLabel(2003), nullptr);
    EXPECT_EQ(add(h, {150, 150})->id(), 2004);
    h.graph.RemoveAllFloatingLabels();
    EXPECT_TRUE(h.g().floatingLabels().empty());
    EXPECT_EQ(add(h, {150, 150})->id(), 2005);
}

TEST_F(FloatingLabels, ALabelNearTheRightEdgeIsShiftedIntoThePlotWidth)
{
    GraphHost h;
    const Rect plot = h.g().state().plotRect;
    // One point lies just inside the right edge and one 30 pixels beyond it, so both a label that
    // overhangs and one placed outside are covered.
    for (int x : {plot.right - 2, plot.right + 30}) {
        CFloatingLabel* label = add(h, {x, 100});
        ASSERT_NE(label, nullptr);
        // Left plus width is the edge just past the label; QRect::right() would be one pixel less.
        EXPECT_LE(label->rect().left() + label->rect().width(), plot.width()) << x;
        // The label must be shifted, not squeezed to nothing to meet the bound.
        EXPECT_GT(label->rect().width(), 8);
    }
    // One well inside keeps its place.
    EXPECT_EQ(add(h, {40, 60})->rect().topLeft(), QPoint(40, 60));
}

TEST_F(FloatingLabels, LabelsFollowTheirAnchorsWhenTheLimitsChange)
{
    GraphHost h;
    CFloatingLabel* a = add(h, {120, 90});
    CFloatingLabel* b = add(h, {200, 160});
    const double ax = a->dataX(), ay = a->dataY(), bx = b->dataX(), by = b->dataY();
    h.graph.SetXAxisLimits(-5, 20);
    h.graph.SetYAxisLimits(2, 6, 0);
    for (CFloatingLabel* l : {a, b}) {
        // The pixel position is derived from the data anchor under the new limits, so it has to
        // match the graph's own conversion.
        EXPECT_EQ(l->rect().left(), h.g().DataToPixelX(l->dataX()));
        EXPECT_EQ(l->rect().top(), h.g().DataToPixelY(l->dataY(), 0));
    }
    // Compared exactly on purpose: an anchor recomputed from the rounded pixel would drift a
    // little with every change of limits.
    EXPECT_EQ(a->dataX(), ax);
    EXPECT_EQ(b->dataY(), by);
    // Shows that the new limits really moved the label, without which the checks above would prove
    // little.
    EXPECT_NE(a->rect().topLeft(), QPoint(120, 90));
    // The label added last is the selected one, so the tracker has to follow b.
    EXPECT_EQ(h.g().floatingLabelsPart().tracker()->rect(), b->rect());
    (void)ay, (void)bx;
}

TEST_F(FloatingLabels, AnEmptiedLabelIsDeletedWhenLeft)
{
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    // Deletion is set off by leaving the editor, so the editor must first have the focus it is
    // about to lose.
    ASSERT_TRUE(waitFor([&] { return label->editor()->hasFocus(); }));
    label->editor()->clear();
    h.g().setFocus();
    EXPECT_TRUE(waitFor([&] { return h.g().floatingLabelsPart().FindFloatingLabel(2002) == nullptr; }));
    EXPECT_EQ(h.g().floatingLabelsPart().tracker(), nullptr);
}

TEST_F(FloatingLabels, KeyboardInTheEditor)
{
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    CFloatingEditWnd* editor = label->editor();
    ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); }));
    // Typing replaces the text a new label starts with, which is why only the typed characters are
    // expected below.
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("cd"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab\ncd"));
    QTest::keyClick(editor, Qt::Key_Menu);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("14605"));
    menu->close();
    // Esc is sent to the editor only after the closed menu has given the focus back.
    ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); }));
    EXPECT_EQ(h.g().floatingLabelsPart().FindFloatingLabel(2002), label); // the menu did not end the editing
    // Esc leaves: the graph has the focus, the selection ends, the text stays.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return h.g().hasFocus() && h.g().floatingLabelsPart().tracker() == nullptr; }));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("ab\ncd"));
    const int lineHeight = QFontMetrics(FontFromLogFont(label->logFont(), label->pointSize())).height();
    // Two lines of text make exactly two line heights, with no margin added. The resize may come
    // after the focus change, hence the wait.
    EXPECT_TRUE(waitFor([&] { return label->rect().height() == 2 * lineHeight; })) << label->rect().height();
}

TEST_F(FloatingLabels, MessagesForUnknownIdsChangeNothing)
{
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    const QRect rect = label->rect();
    const COLORREF color = label->color();
    const int size = label->pointSize();
    LogFont other;
    SetFaceName(other, QStringLiteral("DejaVu Serif"));
    // The only label is 2002, so 2001 and 2003 are its nearest misses. An unknown id still answers
    // GRAPH_OK, since a message can arrive after its label has gone.
    for (int id : {0, 2001, 2003, -1}) {
        EXPECT_EQ(h.g().floatingLabelsPart().OnSetLabelColor(id, 0x123456), GRAPH_OK);
        EXPECT_EQ(h.g().floatingLabelsPart().OnSetLabelPointSize(id, 240), GRAPH_OK);
        EXPECT_EQ(h.g().floatingLabelsPart().OnSetLabelFont(id, other), GRAPH_OK);
        EXPECT_EQ(h.g().floatingLabelsPart().OnFinishedEditingLabel(id, 1), GRAPH_OK);
        EXPECT_EQ(h.g().floatingLabelsPart().OnDeleteLabel(id), GRAPH_OK);
    }
    ASSERT_EQ(h.g().floatingLabels().size(), 1u);
    EXPECT_EQ(label->rect(), rect);
    EXPECT_EQ(label->color(), color);
    EXPECT_EQ(label->pointSize(), size);
    // Finishing the edit of some other id must not end the selection of the existing label.
    EXPECT_NE(h.g().floatingLabelsPart().tracker(), nullptr);
}

TEST_F(FloatingLabels, AChosenColourIsStoredAndStartsTheNextLabel)
{
    Platform::Registry::Key key;
    // Answers false when the key or the value is missing, so a colour never stored is told apart
    // from a stored 0; out is written only on success.
    const auto storedColor = [&](DWORD* out) {
        if (Platform::Registry::Key::localMachine().open(QStringLiteral("SOFTWARE\\Tessarin\\Graph"), key) !=
            ERROR_SUCCESS)
            return false;
        Platform::Registry::Value v;
        return key.queryValue(QStringLiteral("DefaultLabelColor"), v) == ERROR_SUCCESS &&
               (*out = v.toDWord(), true);
    };
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    const COLORREF before = label->color();
    // An empty optional stands for a cancelled dialog.
    labelDialogs().color = [](const QColor&, QWidget*) { return std::optional<QColor>(); };
    label->editor()->chooseColor();
    // Delivers anything the editor may have queued, so that the checks for no change do not pass
    // merely by being early.
    QApplication::processEvents();
    DWORD stored = 0;
    EXPECT_FALSE(storedColor(&stored));
    EXPECT_EQ(label->color(), before);

    labelDialogs().color = [](const QColor&, QWidget*) {
        return std::optional<QColor>(QColor(0x10, 0x80, 0xF0));
    };
    label->editor()->chooseColor();
    // A COLORREF keeps red in its low byte, so red 0x10, green 0x80 and blue 0xF0 become 0xF08010.
    EXPECT_TRUE(waitFor([&] { return label->color() == 0xF08010; }));
    ASSERT_TRUE(storedColor(&stored));
    EXPECT_EQ(stored, 0xF08010u);
    EXPECT_EQ(add(h, {200, 150})->color(), 0xF08010u);
}

TEST_F(FloatingLabels, AChosenFontTravelsByValueAndSurvivesTheLabel)
{
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    // The font is captured by reference, so changing chosen later also changes what the next
    // dialog answers.
    labelDialogs().font = [&](const QFont&, QWidget*) { return std::optional<QFont>(chosen); };
    label->editor()->chooseFont();
    EXPECT_TRUE(waitFor([&] { return FaceNameOf(label->logFont()) == QStringLiteral("DejaVu Serif"); }));
    // Sizes are kept in tenths of a point: 14 points are 140.
    EXPECT_EQ(label->pointSize(), 140);
    EXPECT_EQ(label->logFont().lfWeight, 700);
    const LabelDefaults stored = ReadLabelDefaults();
    EXPECT_EQ(stored.pointSize, 140);
    EXPECT_EQ(FaceNameOf(stored.logFont), QStringLiteral("DejaVu Serif"));

    // The label goes before its font arrives: what arrives is the chosen font, whole.
    CFloatingLabel* doomed = add(h, {200, 200});
    QSignalSpy spy(doomed->editor(), &CFloatingEditWnd::fontChosen);
    LogFont delivered;
    // A queued connection copies the LogFont into the event, and the receiver is the graph, so
    // delivery does not depend on the editor still existing.
    QObject::connect(
        doomed->editor(), &CFloatingEditWnd::fontChosen, &h.g(),
        [&](int, const LogFont& lf) { delivered = lf; }, Qt::QueuedConnection);
    chosen.setFamily(QStringLiteral("DejaVu Sans Mono"));
    doomed->editor()->chooseFont();
    h.g().floatingLabelsPart().OnDeleteLabel(2003);
    EXPECT_TRUE(waitFor([&] { return FaceNameOf(delivered) == QStringLiteral("DejaVu Sans Mono"); }));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(h.g().floatingLabelsPart().FindFloatingLabel(2003), nullptr);
    EXPECT_EQ(FaceNameOf(label->logFont()), QStringLiteral("DejaVu Serif"));
}

TEST_F(FloatingLabels, DraggingTheTrackerMovesTheLabelAndItsAnchorWithinTheGraph)
{
    GraphHost h;
    CFloatingLabel* label = add(h, {100, 100});
    const QPoint inside = label->rect().center();
    ASSERT_TRUE(h.g().floatingLabelsPart().FloatingLabelHitTest(0, inside));
    // The label moves by the cursor's distance from the press, so (100, 100) plus (30, 20) gives
    // (130, 120). The hit test has to come first because it starts the drag.
    h.g().floatingLabelsPart().TrackFloatingLabel(inside + QPoint(30, 20));
    h.g().floatingLabelsPart().EndFloatingLabelTrack();
    EXPECT_EQ(label->rect().topLeft(), QPoint(130, 120));
    // Unlike a change of limits, a drag recomputes the anchor from the new pixel position.
    EXPECT_DOUBLE_EQ(label->dataX(), h.g().PixelToDataX(130));
    EXPECT_DOUBLE_EQ(label->dataY(), h.g().PixelToDataY(120, 0));
    // The cursor is held inside the graph.
    ASSERT_TRUE(h.g().floatingLabelsPart().FloatingLabelHitTest(0, label->rect().center()));
    h.g().floatingLabelsPart().TrackFloatingLabel(QPoint(5000, 5000));
    h.g().floatingLabelsPart().EndFloatingLabelTrack();
    EXPECT_LE(label->rect().left(), 400);
    EXPECT_LE(label->rect().top(), 300);
    // A press beside the tracker starts nothing.
    EXPECT_FALSE(h.g().floatingLabelsPart().FloatingLabelHitTest(0, QPoint(2, 2)));
}

TEST(LogFontCodec, SixtyLittleEndianBytesWithTheFaceNameLast)
{
    LogFont lf;
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 134;
    SetFaceName(lf, QStringLiteral("宋体"));
    const QByteArray bytes = EncodeLogFont(lf);
    ASSERT_EQ(bytes.size(), 60);
    // -13 is 0xFFFFFFF3 in two's complement, stored low byte first.
    EXPECT_EQ(bytes.left(4), QByteArray("\xF3\xFF\xFF\xFF", 4));
    // The weight follows four 32-bit fields, at offset 16; 700 is 0x02BC.
    EXPECT_EQ(bytes.mid(16, 4), QByteArray("\xBC\x02\x00\x00", 4));
    EXPECT_EQ(bytes[20], char(1));
    EXPECT_EQ(uchar(bytes[23]), 134);
    // The face name fills the last 32 bytes, from offset 28, as UTF-8: here two characters of
    // three bytes each.
    EXPECT_EQ(bytes.mid(28, 6), QStringLiteral("宋体").toUtf8());
    LogFont back;
    ASSERT_TRUE(DecodeLogFont(bytes, &back));
    EXPECT_EQ(back, lf);
    // 59 and 61 miss the right size by one; 92 is the size with a face name of 32 sixteen-bit
    // characters (28 + 64).
    for (int size : {0, 59, 61, 92}) {
        LogFont untouched;
        EXPECT_FALSE(DecodeLogFont(QByteArray(size, '\x01'), &untouched)) << size;
        EXPECT_EQ(untouched, LogFont());
    }
}

TEST(LogFontCodec, OlderFaceNamesAreDecodedWithTheLegacyCodePage)
{
    const int saved = Platform::legacyCodePage();
    const struct {
        int codePage;
        QByteArray face;
        QString expected;
    } cases[] = {
        {936, QByteArray("\xCB\xCE\xCC\xE5"), QStringLiteral("宋体")},
        {1252, QByteArray("Caf\xE9"), QStringLiteral("Café")},
        {936, QByteArray("Arial"), QStringLiteral("Arial")},
    };
    // The first two names are not valid UTF-8 and get their meaning from the code page; plain
    // ASCII reads the same either way.
    for (const auto& c : cases) {
        Platform::setLegacyCodePage(c.codePage);
        QByteArray bytes = EncodeLogFont(LogFont());
        // The whole field is zeroed first, so that the shorter name put in next is ended by a
        // zero.
        bytes.replace(28, 32, QByteArray(32, '\0'));
        bytes.replace(28, c.face.size(), c.face);
        LogFont lf;
        ASSERT_TRUE(DecodeLogFont(bytes, &lf));
        EXPECT_EQ(FaceNameOf(lf), c.expected);
    }
    Platform::setLegacyCodePage(saved);
}

} // namespace FloatingLabelsTesting
