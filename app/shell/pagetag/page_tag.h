// The page tags of a main window's tag bar: the descriptor of one tag, the handlers through
// which a tag's owner hears that its tag became active or was closed, and the items that build
// and drive one tab of each kind. GlobalPageTabMgr (global_page_tab_mgr.h) keeps them.
//
// Kinds: 0 market page, 1 single-stock detail, 2 block detail, 3 index detail, 4 web page.
// Which tags count as the same page decides how many a bar holds: one per market page type,
// one per web layout id, one stock-or-index detail tag (kinds 1 and 3 share it) and one block
// detail tag.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

class CCloseTabUI;
class CTagTabLayoutUI;

namespace pagetag {

enum PageTagKind : uint16_t {
  kTagMarket = 0,
  kTagSingleStock = 1,
  kTagBlock = 2,
  kTagIndex = 3,
  kTagWeb = 4,
};

// Kinds 1 to 3: the security details that share the detail tags.
inline bool IsStockTagKind(uint16_t kind) { return kind >= kTagSingleStock && kind <= kTagIndex; }

// The longest stock code and URL a descriptor keeps; longer ones are cut.
constexpr size_t kMaxTagCodeChars = 127;
constexpr size_t kMaxTagUrlChars = 1023;

// Each handler hears first that its tag became active, then (second operation) that it closed.
class INavigateTabActiveHandler {
 public:
  virtual void OnTagActive(int16_t index, uint16_t pageType) = 0;
  virtual void OnTagNavigateClose(int16_t index, uint16_t pageType) = 0;

 protected:
  ~INavigateTabActiveHandler() = default;
};

class ISingleStockTagActiveHandler {
 public:
  virtual void OnTagActive(int32_t market, const std::wstring& code) = 0;
  virtual void OnTagHide(int32_t market, const std::wstring& code) = 0;

 protected:
  ~ISingleStockTagActiveHandler() = default;
};

class IBlockStockTagActiveHandler {
 public:
  virtual void OnTagActive(int32_t market, const std::wstring& code) = 0;
  virtual void OnTagHide(int32_t market, const std::wstring& code) = 0;

 protected:
  ~IBlockStockTagActiveHandler() = default;
};

class IIndexStockTagActiveHandler {
 public:
  virtual void OnTagActive(int32_t market, const std::wstring& code) = 0;
  virtual void OnTagHide(int32_t market, const std::wstring& code) = 0;

 protected:
  ~IIndexStockTagActiveHandler() = default;
};

class IWeblayoutTagActiveHandler {
 public:
  virtual void OnTagActive(int16_t layoutId, const std::wstring& url, uint16_t flag) = 0;
  virtual void OnTagClosed(int16_t layoutId, const std::wstring& url, uint16_t flag) = 0;

 protected:
  ~IWeblayoutTagActiveHandler() = default;
};

class PageItemBase;

// One tag. Callers fill kind, title and the fields of their kind; the manager sets item and
// tab. The copy the manager keeps is the one whose item it owns.
struct tagPageTagData {
  tagPageTagData();

  uint16_t kind = kTagMarket;
  std::wstring title;        // tab text, name and tool tip; title of a secondary window
  std::wstring groupSuffix;  // second half of the tab's option group; empty: the manager's id
  uint32_t value = 0;        // kept by the market item, no other use
  PageItemBase* item = nullptr;
  CCloseTabUI* tab = nullptr;
  uint64_t sequence = 0;  // from a process-wide counter; names the tag in the history

  // Kind 0.
  struct Market {
    uint16_t pageType = 0;
    int16_t index = 0;
    INavigateTabActiveHandler* handler = nullptr;
  } market;
  // Kinds 1 to 3: the handler of the descriptor's kind is the one called.
  struct Stock {
    int32_t market = 0;
    std::wstring code;
    ISingleStockTagActiveHandler* singleHandler = nullptr;
    IBlockStockTagActiveHandler* blockHandler = nullptr;
    IIndexStockTagActiveHandler* indexHandler = nullptr;
  } stock;
  // Kind 4.
  struct Web {
    std::wstring url;
    int16_t layoutId = 0;
    uint16_t flag = 0;
    IWeblayoutTagActiveHandler* handler = nullptr;
  } web;

  // Sets the code or URL, cut to the longest one kept.
  void SetCode(const std::wstring& code);
  void SetUrl(const std::wstring& url);
};

// What the manager gives every item.
class ITagRemoveHandler {
 public:
  // Removes the item's tag (the item is deleted); returns the item of the tag after it, if any.
  virtual PageItemBase* RemoveTag(PageItemBase* item) = 0;

 protected:
  ~ITagRemoveHandler() = default;
};

class ITagActiveHandler {
 public:
  virtual void OnTagActive(PageItemBase* item, int reserved1, int reserved2) = 0;
  virtual void OnTagClose(PageItemBase* item) = 0;

 protected:
  ~ITagActiveHandler() = default;
};

class ITagQueryHandler {
 public:
  virtual tagPageTagData* QueryTagData(PageItemBase* item) = 0;

 protected:
  ~ITagQueryHandler() = default;
};

class IPageItemHandler {
 public:
  virtual ~IPageItemHandler() = default;
  virtual bool IsSame(const tagPageTagData& data) const = 0;
  // Builds the tab (BuildTab).
  virtual bool Create(tagPageTagData& data) = 0;
  // Selects the tab and gives it the descriptor's title; false when the descriptor is not this
  // item's page or has no tab.
  virtual bool Activate(const tagPageTagData& data) = 0;
  virtual void UpdateTitle(const tagPageTagData& data) = 0;
  virtual tagPageTagData* GetTagData() = 0;
  virtual bool BuildTab(tagPageTagData& data) = 0;
  // The tab's close button, double-click or menu entry.
  virtual void CloseTab(CCloseTabUI* tab) = 0;
  virtual void ShowTagMenu(CCloseTabUI* tab) = 0;
};

class PageItemBase : public IPageItemHandler {
 public:
  void Attach(CTagTabLayoutUI* bar, ITagRemoveHandler* remover, ITagActiveHandler* activator,
              ITagQueryHandler* query);
  bool Create(tagPageTagData& data) override { return BuildTab(data); }
  bool Activate(const tagPageTagData& data) override;
  void UpdateTitle(const tagPageTagData& data) override;
  tagPageTagData* GetTagData() override;
  bool BuildTab(tagPageTagData& data) override;
  void CloseTab(CCloseTabUI* tab) override;
  void ShowTagMenu(CCloseTabUI* tab) override;

  const std::wstring& GetTitle() const { return title_; }
  CCloseTabUI* GetTab() const { return tab_; }
  // The tab's item, or null when the tab has none (closed, or not a page tag).
  static PageItemBase* FromTab(CCloseTabUI* tab);

  // The strip's tag holds the index of the current tab.
  static int CurrentIndex(CTagTabLayoutUI* bar);
  static void SetCurrentIndex(CTagTabLayoutUI* bar, int index);

 protected:
  std::wstring title_;
  CTagTabLayoutUI* bar_ = nullptr;
  CCloseTabUI* tab_ = nullptr;
  ITagRemoveHandler* remover_ = nullptr;
  ITagActiveHandler* activator_ = nullptr;
  ITagQueryHandler* query_ = nullptr;
};

class MarketBiz : public PageItemBase {
 public:
  MarketBiz(uint16_t pageType, int16_t index, uint32_t value) : pageType_(pageType), index_(index), value_(value) {}
  bool IsSame(const tagPageTagData& data) const override;
  uint16_t GetPageType() const { return pageType_; }
  int16_t GetIndex() const { return index_; }
  uint32_t GetValue() const { return value_; }

 private:
  uint16_t pageType_;
  int16_t index_;
  uint32_t value_;
};

class SingleDetailTag : public PageItemBase {
 public:
  bool IsSame(const tagPageTagData& data) const override;
};

class BlockDetailTag : public PageItemBase {
 public:
  bool IsSame(const tagPageTagData& data) const override;
};

class WebLayout : public PageItemBase {
 public:
  WebLayout(int16_t layoutId, const std::wstring& url) : layoutId_(layoutId), url_(url) {}
  bool IsSame(const tagPageTagData& data) const override;

 private:
  int16_t layoutId_;
  std::wstring url_;
};

// The option group every page tab's group starts with.
extern const wchar_t kPageTagGroup[];
// The menu of a right-clicked tab and its two entries.
extern const wchar_t kTagMenuLayout[];
extern const wchar_t kTagMenuCloseCurrent[];
extern const wchar_t kTagMenuCloseAll[];

}  // namespace pagetag
