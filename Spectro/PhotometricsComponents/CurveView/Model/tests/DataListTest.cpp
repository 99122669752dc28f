/*
 * Exercises a list of points, each with x, y, weight, deviation and index, through its direct
 * calls and through the VARIANT arrays it reads and writes. Input arrays come from doubles() and
 * none(); results are read back with GetAt or through pointers that GetXY and GetArrays hand out.
 * The index travels with its point through sorting, swapping and removal, which is how a caller
 * learns which point went. Each test builds its own lists, so none depends on another having run.
 */
#include "Spectro/PhotometricsComponents/CurveView/Model/DataList.h"

#include "ModelTestHelpers.h"

#include <gtest/gtest.h>

using namespace CurveView;
using namespace CurveViewTest;

namespace {

// Copies the values at once, so the result stays good when the list changes later. A null pointer
// tells GetXY that the other array is not wanted.
std::vector<double> xs(const CDataList& list)
{
    const double* x = nullptr;
    const int n = list.GetXY(&x, nullptr);
    return std::vector<double>(x, x + n);
}

std::vector<double> ys(const CDataList& list)
{
    const double* y = nullptr;
    const int n = list.GetXY(nullptr, &y);
    return std::vector<double>(y, y + n);
}

} // namespace

TEST(DataList, AddFromVariantsFillsDefaultsWithoutWeights)
{
    CDataList list;
    const auto x = doubles({1.0, 2.0});
    const auto y = doubles({0.5, 1.0});
    const auto single = Platform::Com::Variant::fromDouble(4.0); // not an array: ignored
    ASSERT_EQ(list.AddFromVariants(x, y, single, none()), S_OK);
    ASSERT_EQ(list.GetCount(), 2);
    CData point;
    list.GetAt(1, point);
    EXPECT_EQ(point.x, 2.0);
    EXPECT_EQ(point.y, 1.0);
    EXPECT_EQ(point.wf, 1.0);
    EXPECT_EQ(point.sd, 0.0);
    EXPECT_EQ(point.index, -1);
    // The caller's arrays are left as they were.
    EXPECT_EQ(values(x), (std::vector<double>{1.0, 2.0}));

    // Three weights for two points: the list reads as many as x has, and 99.0 is left over without
    // an error.
    const auto w = doubles({2.0, 3.0, 99.0});
    const auto sd = doubles({0.1, 0.2});
    ASSERT_EQ(list.AddFromVariants(x, y, w, sd), S_OK);
    // The second call appends, so its points stand at 2 and 3. Position 3 pairs x 2.0 with weight
    // 3.0 and deviation 0.2.
    list.GetAt(3, point);
    EXPECT_EQ(point.wf, 3.0);
    EXPECT_EQ(point.sd, 0.2);
}

TEST(DataList, SortIsStableAndByTheChosenKey)
{
    CDataList list;
    list.Add(3.0, 30.0, 1.0, 0.0, 0);
    list.Add(2.0, 10.0, 1.0, 0.0, 1);
    list.Add(1.0, 20.0, 1.0, 0.0, 2);
    list.Sort();
    EXPECT_EQ(xs(list), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(ys(list), (std::vector<double>{20.0, 10.0, 30.0}));

    // No Sort() follows: switching the key is enough for the list to read back in y order.
    list.SetSortByY(TRUE);
    EXPECT_TRUE(list.IsSortedByY());
    EXPECT_EQ(ys(list), (std::vector<double>{10.0, 20.0, 30.0}));

    // Points with equal x must keep the order they were added in. Here x is 2, 1, 2, 1 with
    // indices 0 to 3, so the two 1s come first as 1, 3 and the two 2s follow as 0, 2.
    CDataList equal;
    equal.Add(2.0, 1.0, 1.0, 0.0, 0);
    equal.Add(1.0, 2.0, 1.0, 0.0, 1);
    equal.Add(2.0, 3.0, 1.0, 0.0, 2);
    equal.Add(1.0, 4.0, 1.0, 0.0, 3);
    equal.Sort();
    EXPECT_EQ(ys(equal), (std::vector<double>{2.0, 4.0, 1.0, 3.0}));
    const int32_t* index = nullptr;
    equal.GetArrays(nullptr, nullptr, nullptr, nullptr, &index);
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), (std::vector<int32_t>{1, 3, 0, 2}));
}

// RemoveMatching answers the index stored in the removed point, not its position, and -1 when
// nothing matches.
TEST(DataList, RemoveMatchingWithinTheDoubleEpsilon)
{
    CDataList list;
    list.Add(1.0, 2.0, 1.0, 0.0, 7);
    list.Add(1.0, 2.0, 5.0, 0.0, 8);
    list.Add(1.0, 2.0, 1.0, 0.0, 9);
    // The difference of 1e-7 is far above the double epsilon of about 2.2e-16, so this is no
    // match.
    EXPECT_EQ(list.RemoveMatching(1.0000001, 2.0), -1);
    // A weight, when given, must match too: the second point goes although the first has the same
    // x and y.
    EXPECT_EQ(list.RemoveMatching(1.0, 2.0, 5.0), 8);
    EXPECT_EQ(list.RemoveMatching(1.0, 2.0), 7); // the first of two
    ASSERT_EQ(list.GetCount(), 1);
    CData last;
    list.GetAt(0, last);
    EXPECT_EQ(last.index, 9);
    CDataList empty;
    EXPECT_EQ(empty.RemoveMatching(1.0, 2.0), -1);
}

TEST(DataList, DeleteFromVariantsAnswersEachRemovedIndex)
{
    CDataList list;
    for (int i = 0; i < 4; ++i)
        list.Add(i, 10.0 * i, 1.0, 0.0, i);
    Platform::Com::Variant removed;
    // The list holds (0, 0), (1, 10), (2, 20) and (3, 30). Nothing matches (5, 50), yet its slot
    // is filled with -1 so that answers line up with requests, and the call as a whole still
    // answers S_OK.
    ASSERT_EQ(list.DeleteFromVariants(doubles({2.0, 5.0, 0.0}), doubles({20.0, 50.0, 0.0}), none(), &removed),
              S_OK);
    // ASSERT guards the cast below, which is right only for an array of 32-bit integers.
    ASSERT_EQ(removed.vt, VT_ARRAY | VT_I4);
    const auto* got = static_cast<const int32_t*>(removed.parray->pvData);
    EXPECT_EQ(std::vector<int32_t>(got, got + 3), (std::vector<int32_t>{2, -1, 0}));
    EXPECT_EQ(xs(list), (std::vector<double>{1.0, 3.0}));
}

TEST(DataList, ToVariantsGivesZeroBasedArraysAndIntegerIndices)
{
    CDataList list;
    list.Add(1.0, 2.0, 3.0, 4.0, 5);
    list.Add(6.0, 7.0, 8.0, 9.0, -1);
    Platform::Com::Variant x, y, wf, sd, index;
    ASSERT_EQ(list.ToVariants(&x, &y, &wf, &sd, &index), 2);
    for (const VARIANT* v : {&x, &y, &wf, &sd}) {
        ASSERT_EQ(v->vt, VT_ARRAY | VT_R8);
        LONG lower = -1;
        SafeArrayGetLBound(v->parray, 1, &lower);
        EXPECT_EQ(lower, 0);
    }
    EXPECT_EQ(values(sd), (std::vector<double>{4.0, 9.0}));
    ASSERT_EQ(index.vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(index.parray->cbElements, 4u);
    LONG lower = -1;
    SafeArrayGetLBound(index.parray, 1, &lower);
    EXPECT_EQ(lower, 0);
    const auto* got = static_cast<const int32_t*>(index.parray->pvData);
    EXPECT_EQ(got[0], 5);
    EXPECT_EQ(got[1], -1);
}

// The two ways of copying differ for an empty source: Copy leaves the target as it was, while
// assignment empties it. Copying a filled list replaces the points and takes the sort key along.
TEST(DataList, CopyFromEmptyKeepsAssignFromEmptyEmpties)
{
    CDataList filled;
    filled.Add(1.0, 1.0, 1.0, 0.0, -1);
    filled.SetSortByY(TRUE);
    CDataList empty;
    CDataList target;
    target.Add(5.0, 5.0, 1.0, 0.0, -1);
    target.Copy(empty);
    EXPECT_EQ(target.GetCount(), 1);
    target.Copy(filled);
    EXPECT_EQ(xs(target), (std::vector<double>{1.0}));
    EXPECT_TRUE(target.IsSortedByY());
    target = empty;
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(DataList, SwapAndSetAtMoveAllFiveFields)
{
    CDataList list;
    list.Add(1.0, 2.0, 3.0, 4.0, 5);
    list.Add(6.0, 7.0, 8.0, 9.0, 10);
    list.Swap(0, 1);
    double x = 0, y = 0, wf = 0, sd = 0;
    list.GetPoint(0, &x, &y, &wf, &sd);
    EXPECT_EQ(std::vector<double>({x, y, wf, sd}), (std::vector<double>{6.0, 7.0, 8.0, 9.0}));
    // Index 10 belonged to the second point, so this shows that the swap moved the index along
    // with the four doubles.
    EXPECT_EQ(list.RemoveAt(0), 10);
    CData point(11.0, 12.0, 13.0, 14.0);
    point.index = 15;
    list.SetAt(0, point);
    CData back;
    list.GetAt(0, back);
    EXPECT_EQ(back.sd, 14.0);
    EXPECT_EQ(back.index, 15);
}
