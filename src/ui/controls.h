// Toolkit-free controls of the window model. Setting a text, value or
// selection from code runs the control's handler at once, before the next
// statement, exactly as a user's action would; a view only mirrors them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnbeck {

struct Geometry {
  int left = 0, top = 0, width = 0, height = 0;  // twips, relative to the container
};

struct Control {
  std::string name;  // e.g. "txtFile", "command1_0"
  Geometry place;
  bool visible = true;
  bool enabled = true;
};

struct Label : Control {
  std::string caption;
  std::function<void()> onclick;
  void click() {
    if (onclick) onclick();
  }
};

struct Button : Control {
  std::string caption;
  std::function<void()> onclick;
  void click() {
    if (onclick) onclick();
  }
};

struct Frame : Control {
  std::string caption;
  std::function<void()> onclick;
};

// A text box: settext runs onchange when the text really changes.
struct TextBox : Control {
  std::string text;
  bool multiline = false;
  bool marked = false;  // the text is not what the box takes (a number box holding "abc")
  int selstart = 0, sellength = 0;
  std::function<void()> onchange;
  void settext(const std::string& t) {
    if (t == text) return;
    text = t;
    if (onchange) onchange();
  }
};

// A check box: setvalue runs onclick when the value really changes.
struct CheckBox : Control {
  std::string caption;
  int value = 0;  // 0 unchecked, 1 checked
  std::function<void()> onclick;
  void setvalue(int v) {
    if (v == value) return;
    value = v;
    if (onclick) onclick();
  }
};

// A drop-down list with item values; setting the selection runs onclick.
// Items change through clear and additem (which run no handler), so that a
// view learns of a change from revision alone: a list of millions of
// entries (the blocks of a large compound file) is not compared item by item.
struct ListBox : Control {
  std::vector<std::string> items;
  std::vector<std::int32_t> itemdata;
  int listindex = -1;  // -1 none selected
  long revision = 0;   // grows with every change of the items
  std::function<void()> onclick;
  void clear() {
    items.clear();
    itemdata.clear();
    listindex = -1;
    ++revision;
  }
  void additem(const std::string& s, std::int32_t data = 0) {
    items.push_back(s);
    itemdata.push_back(data);
    ++revision;
  }
  int listcount() const { return static_cast<int>(items.size()); }
  std::string text() const {
    return listindex >= 0 && listindex < listcount() ? items[static_cast<std::size_t>(listindex)]
                                                     : "";
  }
  void setlistindex(int i) {
    listindex = i;
    if (onclick) onclick();
  }
};

// A rectangle outline (the zoom box).
struct Shape : Control {};

// A curve of the plot: points in twips, drawn as connected lines in one colour.
struct Curve {
  std::int32_t color = 0;  // RGB number: 0 black, 255 red
  std::vector<std::pair<std::int32_t, std::int32_t>> points;
};

// The plot area: curves in its own units (twips), origin top left.
struct PlotArea : Control {
  int scalewidth = 0;   // inner width W
  int scaleheight = 0;  // inner height H
  std::int32_t forecolor = 0;
  std::vector<Curve> curves;
  long revision = 0;  // grows with every change, so a view knows when to redraw
  void cls() {
    curves.clear();
    ++revision;
  }
};

}  // namespace tarnbeck
