/*
 * Checks how a paged list works out its grid, spreads records over pages and keeps the page picker
 * in step. The axis test covers the arithmetic alone; the others put a real list on the fixture's
 * canvas through Make, which must come before any records are handed over. From there a test adds
 * or removes records or turns pages on the picker, then reads the result back from the picker's
 * label and buttons and from the container's active children.
 */
#include "game/ui/pagination.h"

#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui_test_fixture.h"

namespace vk::game {
namespace {

class NumberItem : public engine::Behaviour<NumberItem, PaginationItemOf<int>> {
 public:
  void Begin(Pagination&, const int& record) override { value = record; }
  // Stays -1 until Begin hands over a record; no test uses -1 as a record, so an item that was
  // never begun can't pass for record 0.
  int value = -1;
};

// Counts requests for more records instead of fetching them, so a test can tell that the picker
// asked and then deliver the records itself with AddItems.
class NumberList : public engine::Behaviour<NumberList, TypedPagination<NumberItem, int>> {
 public:
  void LoadNewItems() override { ++loadRequests; }
  int loadRequests = 0;
};

// Leaves LoadNewItems as the base has it, which throws std::logic_error when called.
class PlainList : public engine::Behaviour<PlainList, TypedPagination<NumberItem, int>> {};

TEST(PaginationAxisTest, FitsItemsWithMarginsAndCentresTheBlock) {
  struct Case {
    float margin, container, item;
    int amount;
    float gap;
  };
  // An axis takes the largest count whose items and margins, one more margin than items, stay
  // strictly below the container's length, but never fewer than one. The gap runs from centre to
  // centre: 300 + 20 = 320.
  const Case cases[] = {
      {20, 1000, 300, 3, 320},  // 4 x 20 + 3 x 300 = 980 < 1000
      {20, 980, 300, 2, 320},   // 980 is not below 980
      {20, 200, 300, 1, 320},   // narrower than one item: still one
  };
  for (const Case& c : cases) {
    Pagination::Axis a = Pagination::Axis::Make(c.margin, c.container, c.item);
    EXPECT_EQ(a.amount, c.amount) << c.container;
    EXPECT_FLOAT_EQ(a.gap, c.gap);
    float used = static_cast<float>(a.amount + 1) * c.margin + static_cast<float>(a.amount) * c.item;
    // The first item's centre: half the unused length, one margin and half an item. For 1000 that
    // is 10 + 20 + 150 = 180. For the container of 200 the unused length is -140, giving -70 + 20
    // + 150 = 100, so the single item is still centred.
    EXPECT_FLOAT_EQ(a.margin, (c.container - used) / 2 + c.margin + c.item / 2);
  }
  EXPECT_FLOAT_EQ(Pagination::Axis::Make(20, 1000, 300).margin, 180.0f);
}

class PaginationTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    item = std::make_unique<engine::Template>("Item");
    item->Root().AddComponent<engine::RectTransform>().SetSizeDelta({300, 200});
    item->Root().AddComponent<NumberItem>();
    // 4 x 2 items of 300 x 200 with a margin of 20 fit into 1400 x 480 (5 x 20 + 4 x 300 < 1400).
    engine::GameObject& box = UiStyle::Stretched(canvas->transform(), "Box");
    containerRect = box.GetComponent<engine::RectTransform>();
    containerRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    containerRect->SetSizeDelta({1400, 480});
    picker = &PagePicker::Build(canvas->transform(), {0, -400});
  }
  template <class List>
  List& Make() {
    // The list gets its settings only after AddComponent, so they have to be in place before the
    // first SetItems or AddItems. It holds plain pointers; the fixture keeps the template alive.
    List& list = canvas->AddComponent<List>();
    list.margin = 20;
    list.itemTemplate = item.get();
    list.pagePicker = picker;
    list.itemsContainer = containerRect;
    return list;
  }
  // Records of the active items in child order. Items of other pages stay in the container as
  // inactive children, so they are skipped here but still count in ChildCount. Every active child
  // must carry a NumberItem.
  std::vector<int> Visible() const {
    std::vector<int> out;
    engine::Transform& t = containerRect->transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
      engine::GameObject& o = t.GetChild(i).gameObject();
      if (o.ActiveSelf()) out.push_back(o.GetComponent<NumberItem>()->value);
    }
    return out;
  }
  std::unique_ptr<engine::Template> item;
  engine::RectTransform* containerRect = nullptr;
  PagePicker* picker = nullptr;
};

TEST_F(PaginationTest, TwentyOneRecordsOnEightPerPageMakeThreePages) {
  NumberList& list = Make<NumberList>();
  std::vector<int> records;
  for (int i = 0; i < 21; ++i) records.push_back(i);
  list.SetItems(records);
  EXPECT_EQ(list.Pages()->itemsPerPage, 8);
  EXPECT_EQ(list.Pages()->amount, 3);
  EXPECT_EQ(picker->Label()->GetText(), "1/3");
  EXPECT_FALSE(picker->LeftButton()->Interactable());
  EXPECT_TRUE(picker->RightButton()->Interactable());
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Items sit row by row from the container's top-left corner, on every page alike.
  engine::Transform& t = containerRect->transform();
  auto at = [&](int i) { return t.GetChild(i).gameObject().GetComponent<engine::RectTransform>()->AnchoredPosition(); };
  EXPECT_EQ(at(0), engine::Vector2(list.Horizontal()->margin, -list.Vertical()->margin));
  // Item 5 is the second in the second row of four: x = 220 + 320 = 540, y = -(130 + 220) = -350.
  EXPECT_EQ(at(5), engine::Vector2(list.Horizontal()->margin + list.Horizontal()->gap,
                                   -(list.Vertical()->margin + list.Vertical()->gap)));
  // Item 8 opens the second page and shares the place of item 0, though it is inactive at this
  // point.
  EXPECT_EQ(at(8), at(0));
  picker->ShowNextPage();
  picker->ShowNextPage();
  EXPECT_EQ(picker->Label()->GetText(), "3/3");
  EXPECT_EQ(Visible(), (std::vector<int>{16, 17, 18, 19, 20}));
  EXPECT_TRUE(picker->IsLastPage());
  EXPECT_FALSE(picker->RightButton()->Interactable());
  picker->ShowNextPage();  // fully loaded: no more to ask for
  EXPECT_EQ(list.loadRequests, 1);  // the base rule asks; the button itself is off, so players never do
  picker->ShowPreviousPage();
  EXPECT_EQ(picker->Label()->GetText(), "2/3");
  EXPECT_TRUE(picker->LeftButton()->Interactable());
}

TEST_F(PaginationTest, APartlyLoadedListAsksForMoreOnItsLastPage) {
  NumberList& list = Make<NumberList>();
  list.AddItems({0, 1, 2, 3, 4, 5, 6, 7}, false);
  // The question mark stands for a total that isn't known while the list is only partly loaded;
  // the right button stays on even though page 1 is the last one filled.
  EXPECT_EQ(picker->Label()->GetText(), "1/?");
  EXPECT_TRUE(picker->RightButton()->Interactable());
  picker->ShowNextPage();
  EXPECT_EQ(list.loadRequests, 1);
  // The new records arrive and the picker moves on to them.
  list.AddItems({8, 9}, true);
  EXPECT_EQ(picker->Label()->GetText(), "2/2");
  EXPECT_EQ(Visible(), (std::vector<int>{8, 9}));
}

TEST_F(PaginationTest, RemovingARecordRefillsThePagesAndClearEmptiesThem) {
  PlainList& list = Make<PlainList>();
  list.SetItems({0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(list.Pages()->amount, 2);
  list.RemoveItem(3);
  // Eight records fit one page exactly. The page count is right at once, while the removed item's
  // object lasts until the frame ends.
  EXPECT_EQ(list.Pages()->amount, 1);
  Frame();  // the removed item is destroyed at the end of the frame
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(picker->Label()->GetText(), "1/1");
  list.Clear();
  Frame();
  EXPECT_EQ(containerRect->transform().ChildCount(), 0);
  EXPECT_EQ(picker->Label()->GetText(), "0/0");
  EXPECT_FALSE(picker->RightButton()->Interactable());
  EXPECT_THROW(list.LoadNewItems(), std::logic_error);
}

}  // namespace
}  // namespace vk::game
