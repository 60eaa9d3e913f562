// The one owner of a handle, over a fake kind of handle whose close function notes each handle
// it is given: each handle owned is closed exactly once, when its last owner lets it go, and none
// is never closed.
#include "unique_owner.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

std::vector<int> closed;  // the handles closed, in order

void FakeClose(int handle) noexcept { closed.push_back(handle); }

using FakeOwner = ruvex::UniqueOwner<int, 0, &FakeClose>;

static_assert(std::is_nothrow_move_constructible_v<FakeOwner>);
static_assert(std::is_nothrow_move_assignable_v<FakeOwner>);
static_assert(!std::is_copy_constructible_v<FakeOwner>);
static_assert(!std::is_copy_assignable_v<FakeOwner>);

class UniqueOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

using Closed = std::vector<int>;

TEST_F(UniqueOwnerTest, ClosesWhatItOwnsOnceWhenItGoesAndNeverNone) {
  {
    const FakeOwner owner{7};
    EXPECT_TRUE(owner);
    EXPECT_EQ(owner.get(), 7);
    const FakeOwner none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), 0);
    const FakeOwner givenNone{0};
    EXPECT_FALSE(givenNone);
    EXPECT_EQ(closed, Closed{});
  }
  EXPECT_EQ(closed, Closed{7});
}

TEST_F(UniqueOwnerTest, MovingHandsTheHandleOnAndLeavesNone) {
  {
    FakeOwner first{7};
    const FakeOwner second{std::move(first)};
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(second.get(), 7);
  }
  EXPECT_EQ(closed, Closed{7});
}

TEST_F(UniqueOwnerTest, MoveAssigningClosesWhatTheTargetOwnedAtOnce) {
  {
    FakeOwner target{1};
    FakeOwner source{2};
    target = std::move(source);
    EXPECT_EQ(closed, Closed{1});
    EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(target.get(), 2);

    target = FakeOwner{};
    EXPECT_EQ(closed, (Closed{1, 2}));
    EXPECT_FALSE(target);
  }
  EXPECT_EQ(closed, (Closed{1, 2}));
}

TEST_F(UniqueOwnerTest, MoveAssigningOntoItselfKeepsTheHandle) {
  {
    FakeOwner owner{7};
    FakeOwner& same = owner;
    owner = std::move(same);
    EXPECT_EQ(closed, Closed{});
    EXPECT_EQ(owner.get(), 7);  // NOLINT(bugprone-use-after-move): kept, not moved away
  }
  EXPECT_EQ(closed, Closed{7});
}

TEST_F(UniqueOwnerTest, ReleasedHandlesAreTheCallersAndResetClosesTheOldOne) {
  {
    FakeOwner owner{1};
    EXPECT_EQ(owner.release(), 1);
    EXPECT_FALSE(owner);

    owner.reset(2);
    EXPECT_EQ(closed, Closed{});
    owner.reset(3);
    EXPECT_EQ(closed, Closed{2});
    owner.reset();
    EXPECT_EQ(closed, (Closed{2, 3}));
    EXPECT_FALSE(owner);
    owner.reset(4);
  }
  EXPECT_EQ(closed, (Closed{2, 3, 4}));
}

// A kind whose handles are pointers, none null, as Win32's, GDI's and GLib's are.
int pointees[2];
std::vector<int*> closedPointers;
void FakeClosePointer(int* handle) noexcept { closedPointers.push_back(handle); }

TEST(UniqueOwnerOfPointersTest, NullIsNoneAndEachPointerIsClosedOnce) {
  closedPointers.clear();
  {
    ruvex::UniqueOwner<int*, nullptr, &FakeClosePointer> owner;
    EXPECT_FALSE(owner);
    owner.reset(&pointees[0]);
    owner = decltype(owner){&pointees[1]};
    EXPECT_EQ(closedPointers, std::vector<int*>{&pointees[0]});
  }
  EXPECT_EQ(closedPointers, (std::vector<int*>{&pointees[0], &pointees[1]}));
}

}  // namespace
