/*
 * Turns formula text into a flat list of operations in one pass: a recursive-descent parser emits
 * each operation once its operands are known, without building a syntax tree. A Ref tells where a
 * value lives; it passes up from Primary through the precedence levels to Statement, which makes
 * it an output or a hidden variable. Temporary buffers are recycled through free lists, so a value
 * that must outlive its statement is moved to a kernel buffer. The first failure throws, and Run
 * turns it into a false return.
 */
#include "platform/formulacore/formula_compiler.h"

#include <cctype>
#include <cstring>
#include <map>

#include "platform/formulacore/formula_lexer.h"
#include "platform/formulacore/gbk_text.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

struct Colour {
  const char* name;
  uint32_t rgb;  // 0xRRGGBB
};
// Names stand without the COLOR prefix, which ParseColour strips before it searches here.
constexpr Colour kColours[] = {{"RED", 0xFF0000},     {"GREEN", 0x00FF00}, {"BLUE", 0x0000FF},
                               {"YELLOW", 0xFFFF00},  {"WHITE", 0xFFFFFF}, {"BLACK", 0x000000},
                               {"MAGENTA", 0xFF00FF}, {"CYAN", 0x00FFFF},  {"GRAY", 0x808080}};

struct LineType {
  const char* name;
  int32_t type;
};
constexpr LineType kLineTypes[] = {{"VOLSTICK", 1},  {"COLORSTICK", 2}, {"STICK", 3},
                                   {"LINESTICK", 4}, {"CROSSDOT", 5},   {"CIRCLEDOT", 6},
                                   {"DOTLINE", 7},   {"POINTDOT", 8},   {"TRIANGLE", 9},
                                   {"NODRAW", 255}};

struct ColumnName {
  const char* name;
  BarColumn column;
};
constexpr ColumnName kColumns[] = {
    {"OPEN", BarColumn::kOpen}, {"O", BarColumn::kOpen},   {"HIGH", BarColumn::kHigh},
    {"H", BarColumn::kHigh},    {"LOW", BarColumn::kLow},  {"L", BarColumn::kLow},
    {"CLOSE", BarColumn::kClose}, {"C", BarColumn::kClose}, {"VOL", BarColumn::kVol},
    {"V", BarColumn::kVol},     {"AMOUNT", BarColumn::kAmount}};

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of non-ASCII names can have.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Takes upper-case digits only, as callers pass text that has been through Upper; -1 marks any
// other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "COLORRED", "COLORFF00FF" (upper case) as 0xRRGGBB.
bool ParseColour(const std::string& upper, uint32_t* rgb) {
  // A text shorter than five characters compares unequal here, so substr(5) cannot start past its
  // end.
  if (upper.compare(0, 5, "COLOR") != 0) return false;
  const std::string rest = upper.substr(5);
  for (const Colour& c : kColours) {
    if (rest == c.name) {
      *rgb = c.rgb;
      return true;
    }
  }
  if (rest.size() != 6) return false;
  uint32_t v = 0;
  for (char ch : rest) {
    const int d = HexDigit(ch);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *rgb = v;
  return true;
}

// The value painters read: R + 256G + 65536B, as RGB() gives.
float ColourValue(uint32_t rgb) {
  // Red and blue change places: 0xFF8000 gives 255 + 256 * 128 + 0 = 33023. The largest result,
  // 16777215, still fits a float exactly.
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<float>(r + 256 * g + 65536 * b);
}

bool IsLineType(const std::string& upper, int32_t* type) {
  for (const LineType& t : kLineTypes) {
    if (upper == t.name) {
      *type = t.type;
      return true;
    }
  }
  return false;
}

bool IsLineThick(const std::string& upper, int32_t* width) {
  // Exactly one digit from 1 to 9 may follow: LINETHICK3 gives 3, while LINETHICK0 and LINETHICK12
  // do not match.
  if (upper.size() != 10 || upper.compare(0, 9, "LINETHICK") != 0) return false;
  if (upper[9] < '1' || upper[9] > '9') return false;
  *width = upper[9] - '0';
  return true;
}

bool IsColumn(const std::string& upper, BarColumn* column) {
  for (const ColumnName& c : kColumns) {
    if (upper == c.name) {
      *column = c.column;
      return true;
    }
  }
  return false;
}

// Names that a statement may not define. BareName looks at variables first, so a variable called
// CLOSE would otherwise hide the column. The parsed values are only by-products and are dropped.
bool IsKernelName(const std::string& upper) {
  BarColumn column;
  uint32_t rgb;
  int32_t n;
  return upper == "IF" || IsColumn(upper, &column) || ParseColour(upper, &rgb) ||
         IsLineType(upper, &n) || IsLineThick(upper, &n);
}

struct Failure {};  // unwinds one compile; never leaves this file

// Holds the state of one compile. The source and the output program are borrowed and must outlive
// the object.
class Compiler {
 public:
  Compiler(const CompileSource& source, CompiledFormula* out) : src_(source), prog_(out) {
    const std::vector<ParamRecord>& params = *source.params;
    // Parameters take the first scalar slots in their given order, so a parameter's index is also
    // its scalar index. NewScalar appends after them and keeps scalar_count equal to the size of
    // scalar_init.
    prog_->scalar_init.assign(params.size(), 0.0f);
    for (size_t i = 0; i < params.size(); ++i) {
      params_[Upper(params[i].name)] = static_cast<int32_t>(i);
    }
    prog_->scalar_count = static_cast<int32_t>(params.size());
  }

  // On failure the program keeps whatever was emitted before the error, so callers must not use it
  // after a false return.
  bool Run(CompileError* error) {
    try {
      CompileText(*src_.body, src_.first_line);
    } catch (const Failure&) {
      *error = error_;
      return false;
    }
    return true;
  }

 private:
  [[noreturn]] void Fail(const Token& at, const std::string& message) {
    error_.text = FormatText("%s:%d:%d: ", src_.file.c_str(), at.line, at.col) + message;
    error_.line = at.line;
    throw Failure{};
  }

  // ---- tokens ------------------------------------------------------------------------------
  void CompileText(const std::string& text, int32_t first_line) {
    // UseFragment calls this again in the middle of a text, so the outer tokens and position are
    // set aside and put back at the end. A failure skips the restoring, which does not matter
    // because the whole compile is given up.
    std::vector<Token> saved;
    saved.swap(tokens_);
    const size_t saved_pos = pos_;
    FormulaLexer lexer(text, first_line);
    for (;;) {
      Token t = lexer.Next();
      // The whole text is split into tokens before its first statement is parsed, so a lexical
      // error is reported ahead of a syntax error that stands earlier in the same text.
      if (t.kind == TokenKind::kError) Fail(t, t.text);
      // The end token is stored as well; Peek and Take rely on the list never being empty while
      // they run.
      tokens_.push_back(t);
      if (t.kind == TokenKind::kEnd) break;
    }
    pos_ = 0;
    while (Peek().kind != TokenKind::kEnd) Statement();
    tokens_.swap(saved);
    pos_ = saved_pos;
  }

  const Token& Peek(size_t ahead = 0) const {
    // Looking past the end gives the end token, so callers can look several tokens ahead without
    // checking the length.
    const size_t i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  const Token& Take() {
    const Token& t = Peek();
    // The position never passes the end token, so taking at the end gives that token again.
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  void Expect(TokenKind kind, const char* what) {
    if (Peek().kind != kind) Fail(Peek(), std::string("expected ") + what);
    Take();
  }

  // ---- statements --------------------------------------------------------------------------
  void Statement() {
    const Token& first = Peek();
    // All three tokens must match, so a statement that defines a variable called USE is still read
    // as a definition.
    if (first.kind == TokenKind::kName && Upper(first.text) == "USE" &&
        Peek(1).kind == TokenKind::kName && Peek(2).kind == TokenKind::kSemicolon) {
      const Token name = Peek(1);
      // The position moves past the semicolon first, because CompileText saves it as the place to
      // resume after the fragment.
      pos_ += 3;
      UseFragment(name);
      return;
    }
    if (first.kind == TokenKind::kSemicolon) {  // an empty statement
      Take();
      return;
    }
    // The count runs on through fragments, so the limit covers the formula together with all it
    // splices in.
    if (++statements_ > kMaxStatements)
      Fail(first, FormatText("more than %d statements", kMaxStatements));
    // Hidden statements use up ordinals too: if the first statement is hidden and the second is an
    // output, that output gets call_id 1.
    const int32_t ordinal = statements_ - 1;

    Token name_token;
    bool named = false, hidden = false;
    if (first.kind == TokenKind::kName &&
        (Peek(1).kind == TokenKind::kColon || Peek(1).kind == TokenKind::kAssign)) {
      name_token = Take();
      hidden = Take().kind == TokenKind::kAssign;
      named = true;
    }
    std::string gbk_name, key;
    if (named) {
      if (!Utf8ToGbkExact(name_token.text, &gbk_name))
        Fail(name_token, "name \"" + name_token.text + "\" has no GBK form");
      // The comparison is >= to leave room for a closing zero byte in the record's name field.
      if (gbk_name.size() >= sizeof(OutputRecord::name))
        Fail(name_token, "name \"" + name_token.text + "\" longer than 63 bytes");
      key = Upper(gbk_name);
      if (IsKernelName(key)) Fail(name_token, "reserved name " + name_token.text);
      if (variables_.count(key) || params_.count(key))
        Fail(name_token, "duplicate name " + name_token.text);
    }

    // The new name is entered in variables_ only after its expression has compiled, so an
    // expression cannot refer to the variable it defines.
    const size_t expr_start = pos_;
    drawing_calls_.clear();
    const Ref value = Expr();
    const size_t expr_end = pos_;
    int32_t drawing_call = -1;
    if (!drawing_calls_.empty()) {
      const DrawingCall& d = drawing_calls_.front();
      // A drawing call must be the whole expression. With a call on tokens 2 to 6 and more tokens
      // up to 8, d.end is 6 but expr_end is 8, so it fails. Enclosing parentheses fail as well,
      // since they move expr_start ahead of the call.
      if (drawing_calls_.size() != 1 || d.start != expr_start || d.end != expr_end || hidden)
        Fail(tokens_[d.start], "drawing call inside an expression");
      drawing_call = d.call;
    }

    CompiledOutput output;
    OutputRecord& rec = output.record;
    rec.line_width = 1;
    // Commas inside a call were consumed by Call, so one seen here starts an attribute. When two
    // attributes of the same kind are given, the later one wins.
    while (Peek().kind == TokenKind::kComma) {
      Take();
      const Token& attr = Peek();
      if (attr.kind != TokenKind::kName) Fail(attr, "expected an attribute");
      Take();
      const std::string upper = Upper(attr.text);
      uint32_t rgb;
      int32_t n;
      if (ParseColour(upper, &rgb)) {
        rec.own_colour = 1;
        rec.colour = rgb;
      } else if (IsLineType(upper, &n)) {
        rec.line_type = n;
      } else if (IsLineThick(upper, &n)) {
        rec.line_width = n;
      } else {
        Fail(attr, "unknown attribute " + attr.text);
      }
    }
    // The last statement of a text may leave out its semicolon.
    if (Peek().kind != TokenKind::kSemicolon && Peek().kind != TokenKind::kEnd)
      Fail(Peek(), "expected ';'");
    Take();

    // Attributes on a hidden statement are checked like others but then dropped, as no output
    // record is stored.
    if (hidden) {
      variables_[key] = Keep(value);
      return;
    }
    if (drawing_call < 0 && !value.IsScalar() && !value.IsSeries())
      Fail(tokens_[expr_start], "text used as a number");
    if (static_cast<int32_t>(prog_->outputs.size()) >= kMaxOutputs)
      Fail(named ? name_token : tokens_[expr_start],
           FormatText("more than %d outputs", kMaxOutputs));
    // An unnamed output copies nothing; a named one was checked above to be shorter than the
    // field.
    std::memcpy(rec.name, gbk_name.data(), gbk_name.size());
    rec.call_id = ordinal;
    if (drawing_call >= 0) {
      const CallSite& call = prog_->calls[static_cast<size_t>(drawing_call)];
      rec.kind = OutputKind::Drawing;
      rec.is_drawing = 1;
      std::snprintf(rec.function, sizeof rec.function, "%s", call.row->name.c_str());
      rec.result_kind = !call.args.empty() && call.args[0].value.IsSeries() ? OutputKind::Series
                                                                            : OutputKind::Number;
      output.call = drawing_call;
      // A named drawing can be read later as a variable. It stands for the call's own result or,
      // for result kind 'E', for its first argument slot if that holds numbers. With a text in
      // that slot it gets an empty Ref, which BareName refuses.
      output.values = call.slots.empty() || call.row->signature[0] != 'E' ? call.out
                      : call.slot_kinds[0] == '0' || call.slot_kinds[0] == '2'
                          ? call.slots[0]
                          : Ref{};
      rec.arg_count = static_cast<int32_t>(call.slots.size());
      if (named) variables_[key] = output.values;
    } else {
      rec.kind = value.IsScalar() ? OutputKind::Number : OutputKind::Series;
      rec.result_kind = rec.kind;
      output.values = NewKernelBuffer();
      Emit(OpCode::kOutput, output.values, value);
      Release(value);
      // A scalar keeps its scalar Ref, so later expressions on it stay scalar. A series must point
      // to the output buffer, because its temporary may already be free for reuse.
      if (named) variables_[key] = value.IsScalar() ? value : output.values;
    }
    prog_->outputs.push_back(output);
  }

  void UseFragment(const Token& name) {
    const ParsedFragment* found = nullptr;
    if (src_.fragments) {
      // There is no early exit, so the last of several fragments with the same name is taken. The
      // comparison is case-sensitive, unlike that of variables.
      for (const ParsedFragment& f : *src_.fragments) {
        if (f.name == name.text) found = &f;
      }
    }
    if (!found) Fail(name, "unknown fragment " + name.text);
    // Only fragments still being compiled are listed, so a cycle such as A using B using A is
    // caught, while using one twice in a row passes this check.
    for (const std::string& active : active_fragments_) {
      if (active == name.text) Fail(name, "fragment " + name.text + " uses itself");
    }
    active_fragments_.push_back(name.text);
    CompileText(found->text, found->first_line);
    active_fragments_.pop_back();
  }

  // A hidden variable's value outlives its statement: temporaries move to the kernel.
  Ref Keep(Ref value) {
    if (value.kind == RefKind::kTempBytes) {
      const Ref kept = NewKernelBytes(-1);
      Emit(OpCode::kCopyBytes, kept, value);
      Release(value);
      return kept;
    }
    // Scalars, columns, kernel buffers and text literals are not recycled, so the variable simply
    // becomes another name for them: a hidden variable set to CLOSE is the column itself, without
    // a copy.
    if (value.kind != RefKind::kTemp) return value;
    const Ref kept = NewKernelBuffer();
    Emit(OpCode::kCopy, kept, value);
    Release(value);
    return kept;
  }

  // ---- buffers -----------------------------------------------------------------------------
  Ref NewScalar(float init) {
    prog_->scalar_init.push_back(init);
    return Ref{RefKind::kScalar, prog_->scalar_count++};
  }
  Ref NewKernelBuffer() { return Ref{RefKind::kKernel, prog_->kernel_buffers++}; }
  Ref NewKernelBytes(int32_t size) {
    prog_->kernel_byte_slots.push_back(size);
    return Ref{RefKind::kKernelBytes, static_cast<int32_t>(prog_->kernel_byte_slots.size() - 1)};
  }
  Ref NewTemp() {
    // A new buffer is added only when none is free, so temp_buffers ends up as the largest number
    // in use at one time.
    if (!free_temps_.empty()) {
      const int32_t i = free_temps_.back();
      free_temps_.pop_back();
      return Ref{RefKind::kTemp, i};
    }
    return Ref{RefKind::kTemp, prog_->temp_buffers++};
  }
  Ref NewTempBytes() {
    if (!free_temp_bytes_.empty()) {
      const int32_t i = free_temp_bytes_.back();
      free_temp_bytes_.pop_back();
      return Ref{RefKind::kTempBytes, i};
    }
    return Ref{RefKind::kTempBytes, prog_->temp_byte_buffers++};
  }
  // Refs of other kinds are ignored, so callers can release any operand. A temporary must be
  // released just once: a second release would list its index twice and give two live values the
  // same buffer.
  void Release(Ref r) {
    if (r.kind == RefKind::kTemp) free_temps_.push_back(r.index);
    if (r.kind == RefKind::kTempBytes) free_temp_bytes_.push_back(r.index);
  }
  // Appends in the order of the calls, so the operations that produce a and b must have been
  // emitted already.
  void Emit(OpCode code, Ref dst, Ref a, Ref b = {}, Ref c = {}, Operator op = Operator::kNeg,
            int32_t call = -1) {
    Operation o;
    o.code = code;
    o.op = op;
    o.dst = dst;
    o.a = a;
    o.b = b;
    o.c = c;
    o.call = call;
    prog_->ops.push_back(o);
  }

  // ---- expressions -------------------------------------------------------------------------
  // A drawing call has no value: using it anywhere is a drawing call inside an expression.
  void RequireValue(Ref r, const Token& at) {
    if (r.kind != RefKind::kNone) return;
    if (!drawing_calls_.empty())
      Fail(tokens_[drawing_calls_.back().start], "drawing call inside an expression");
    Fail(at, "a drawing has no value");
  }

  void RequireNumber(Ref r, const Token& at) {
    RequireValue(r, at);
    if (!r.IsScalar() && !r.IsSeries()) Fail(at, "text used as a number");
  }

  Ref Combine(Operator op, Ref a, Ref b, const Token& at) {
    RequireNumber(a, at);
    RequireNumber(b, at);
    // Operands are released before the result is allocated, so dst can be the same buffer as an
    // operand. With temporaries 0 and 1 as a and b, the result goes into 1. Whatever runs kBinary
    // must allow for that.
    Release(a);
    Release(b);
    const Ref dst = a.IsScalar() && b.IsScalar() ? NewScalar(0) : NewTemp();
    Emit(OpCode::kBinary, dst, a, b, {}, op);
    return dst;
  }

  // The lowest precedence level. Each level loops over its own operators and asks the next level
  // for operands, so operators of one level group from the left.
  Ref Expr() {
    Ref left = And();
    while (Peek().kind == TokenKind::kOr) {
      const Token at = Take();
      left = Combine(Operator::kOr, left, And(), at);
    }
    return left;
  }
  Ref And() {
    Ref left = Compare();
    while (Peek().kind == TokenKind::kAnd) {
      const Token at = Take();
      left = Combine(Operator::kAnd, left, Compare(), at);
    }
    return left;
  }
  // Equality and ordering share one level, so 1 < 2 = 1 is read as (1 < 2) = 1.
  Ref Compare() {
    Ref left = Add();
    for (;;) {
      Operator op;
      switch (Peek().kind) {
        case TokenKind::kEq: op = Operator::kEq; break;
        case TokenKind::kNe: op = Operator::kNe; break;
        case TokenKind::kLt: op = Operator::kLt; break;
        case TokenKind::kLe: op = Operator::kLe; break;
        case TokenKind::kGt: op = Operator::kGt; break;
        case TokenKind::kGe: op = Operator::kGe; break;
        default: return left;
      }
      const Token at = Take();
      left = Combine(op, left, Add(), at);
    }
  }
  // Grouping from the left matters here: 10 - 4 - 3 is (10 - 4) - 3 = 3.
  Ref Add() {
    Ref left = Mul();
    while (Peek().kind == TokenKind::kPlus || Peek().kind == TokenKind::kMinus) {
      const Token at = Take();
      left = Combine(at.kind == TokenKind::kPlus ? Operator::kAdd : Operator::kSub, left, Mul(),
                     at);
    }
    return left;
  }
  Ref Mul() {
    Ref left = Unary();
    while (Peek().kind == TokenKind::kStar || Peek().kind == TokenKind::kSlash) {
      const Token at = Take();
      left = Combine(at.kind == TokenKind::kStar ? Operator::kMul : Operator::kDiv, left, Unary(),
                     at);
    }
    return left;
  }

  // Bounds the parser's recursion through signs, parentheses and calls, and with it the use of the
  // stack. If the constructor fails, the destructor does not run and depth_ stays raised, but the
  // compile is over by then.
  struct DepthGuard {
    DepthGuard(Compiler* c, const Token& at) : c_(c) {
      if (++c_->depth_ > kMaxNesting)
        c_->Fail(at, FormatText("nesting deeper than %d", kMaxNesting));
    }
    ~DepthGuard() { --c_->depth_; }
    Compiler* c_;
  };

  Ref Unary() {
    const Token at = Peek();
    if (at.kind == TokenKind::kMinus || at.kind == TokenKind::kPlus ||
        at.kind == TokenKind::kNot) {
      Take();
      DepthGuard guard(this, at);
      // The operand is another Unary rather than a whole expression, so a sign or a not applies
      // before any binary operator.
      const Ref operand = Unary();
      RequireNumber(operand, at);
      if (at.kind == TokenKind::kPlus) return operand;
      // Released before allocation, so the result can overwrite its operand, as in Combine.
      Release(operand);
      const Ref dst = operand.IsScalar() ? NewScalar(0) : NewTemp();
      Emit(OpCode::kUnary, dst, operand, {}, {},
           at.kind == TokenKind::kMinus ? Operator::kNeg : Operator::kNot);
      return dst;
    }
    return Primary();
  }

  Ref Primary() {
    const Token at = Take();
    switch (at.kind) {
      case TokenKind::kNumber:
        // Each literal gets a scalar slot of its own, even when the same number appears again.
        return NewScalar(static_cast<float>(at.number));
      case TokenKind::kString: {
        std::string gbk;
        if (!Utf8ToGbkExact(at.text, &gbk)) Fail(at, "string has no GBK form");
        if (gbk.size() > static_cast<size_t>(kMaxTextBytes))
          Fail(at, FormatText("string longer than %d bytes", kMaxTextBytes));
        // Zero padding gives each stored text the same length.
        gbk.resize(kTextBytes, '\0');
        prog_->texts.push_back(gbk);
        return Ref{RefKind::kText, static_cast<int32_t>(prog_->texts.size() - 1)};
      }
      case TokenKind::kLParen: {
        DepthGuard guard(this, at);
        const Ref inner = Expr();
        Expect(TokenKind::kRParen, "')'");
        return inner;
      }
      case TokenKind::kName:
        if (Peek().kind == TokenKind::kLParen) return Call(at);
        return BareName(at);
      default:
        Fail(at, "expected a value");
    }
  }

  Ref BareName(const Token& at) {
    std::string gbk;
    // Variables are keyed by their upper-case GBK form, so the name is converted in the same way
    // before the lookup.
    const std::string key = Utf8ToGbkExact(at.text, &gbk) ? Upper(gbk) : Upper(at.text);
    if (auto v = variables_.find(key); v != variables_.end()) {
      if (v->second.kind == RefKind::kNone) Fail(at, "the drawing " + at.text + " has no value");
      return v->second;
    }
    if (auto p = params_.find(key); p != params_.end()) return Ref{RefKind::kScalar, p->second};
    BarColumn column;
    if (IsColumn(key, &column)) return Ref{RefKind::kColumn, static_cast<int32_t>(column)};
    uint32_t rgb;
    if (ParseColour(key, &rgb)) return NewScalar(ColourValue(rgb));
    // A remaining name is tried as a function without arguments. Passing pos_ as the start tells
    // PluginCall that the call is just the token before it.
    return PluginCall(at, {}, pos_);
  }

  Ref Call(const Token& name) {
    // The name has already been taken, so the call starts one token back. Variables are not
    // consulted here, so a name followed by a parenthesis is a function even if a variable shares
    // it.
    const size_t start = pos_ - 1;
    const Token open = Take();  // '('
    DepthGuard guard(this, open);
    std::vector<std::pair<Ref, Token>> args;
    if (Peek().kind != TokenKind::kRParen) {
      for (;;) {
        const Token arg_at = Peek();
        args.emplace_back(Expr(), arg_at);
        if (Peek().kind != TokenKind::kComma) break;
        Take();
      }
    }
    Expect(TokenKind::kRParen, "')'");
    if (Upper(name.text) == "IF") {
      if (args.size() != 3) Fail(name, "wrong argument count for IF");
      for (const auto& a : args) RequireNumber(a.first, a.second);
      for (const auto& a : args) Release(a.first);
      // The result is scalar only if the condition and both branches are. The operations of both
      // branches have already been emitted, so kIf only chooses between finished values.
      const bool scalar = args[0].first.IsScalar() && args[1].first.IsScalar() &&
                          args[2].first.IsScalar();
      const Ref dst = scalar ? NewScalar(0) : NewTemp();
      Emit(OpCode::kIf, dst, args[0].first, args[1].first, args[2].first);
      return dst;
    }
    return PluginCall(name, args, start);
  }

  Ref PluginCall(const Token& name, const std::vector<std::pair<Ref, Token>>& args,
                 size_t start) {
    // Only BareName passes a start equal to pos_: for a name at token 4, pos_ is 5 and the start
    // becomes 4.
    if (start == pos_) start = pos_ - 1;
    const FunctionLookup found =
        src_.functions->Lookup(name.text, static_cast<int32_t>(args.size()));
    switch (found.status) {
      case LookupStatus::kUnknown: Fail(name, "unknown name " + name.text);
      case LookupStatus::kAmbiguous: Fail(name, "ambiguous name " + name.text);
      case LookupStatus::kWrongArgCount:
        Fail(name, FormatText("wrong argument count (%zu) for ", args.size()) + name.text);
      case LookupStatus::kFound: break;
    }
    const FunctionRow& row = *found.row;
    CallSite call;
    // The call site points at the row instead of copying it, so the row must live as long as the
    // program's calls are used.
    call.row = &row;
    call.label = FormatText("%s:%d:%d ", src_.file.c_str(), name.line, name.col) + row.name;
    call.nargs = row.max_args;
    std::vector<Ref> staged;
    for (size_t i = 0; i < args.size(); ++i) {
      RequireValue(args[i].first, args[i].second);
      CallArg arg;
      arg.value = args[i].first;
      // The first signature character describes the result, so argument i is described by
      // character i + 1.
      arg.want = row.signature[i + 1];
      const bool is_text = !arg.value.IsScalar() && !arg.value.IsSeries();
      // 'X' accepts either kind and is settled here by what the argument turned out to be.
      if (arg.want == 'X') arg.want = is_text ? '1' : '2';
      if (arg.want == '0' || arg.want == '2') {
        if (is_text) Fail(args[i].second, "text used as a number");
        // A scalar needs a buffer to be passed as a series. A function that writes to its
        // arguments also gets a separate buffer, unless the argument is a temporary, so that
        // columns and variables keep their values.
        if (arg.value.IsScalar() || (row.writes_args && arg.value.kind != RefKind::kTemp)) {
          arg.staging = NewTemp();
          staged.push_back(arg.staging);
        }
      } else if (!is_text) {
        Fail(args[i].second, "a number where " + row.name + " wants a text");
      } else if (arg.want == 'B' && arg.value.kind == RefKind::kText) {
        arg.staging = NewTempBytes();
        staged.push_back(arg.staging);
      }
      call.args.push_back(arg);
    }
    const char result = row.signature[0];
    const bool drawing = result == 'E' || row.is_drawing;
    const int32_t call_index = static_cast<int32_t>(prog_->calls.size());
    Ref value;
    if (drawing) {
      for (size_t i = 0; i < args.size() && result == 'E'; ++i) {
        // The drawing signature has no result character, so it is indexed by i directly; where it
        // is too short, the kind already chosen for the argument is used.
        char kind = i < row.draw_signature.size() ? row.draw_signature[i] : call.args[i].want;
        if (kind == '6' || kind == 'X') kind = '2';
        call.slot_kinds.push_back(kind);
        // Slots live in kernel buffers, which are not recycled, so later statements do not reuse
        // them.
        call.slots.push_back(kind == '1'   ? NewKernelBytes(kTextBytes)
                             : kind == 'B' ? NewKernelBytes(-1)
                                           : NewKernelBuffer());
      }
      if (result != 'E') call.out = NewKernelBuffer();
      drawing_calls_.push_back(DrawingCall{start, pos_, call_index});
      value = call.out;
    } else if (result == '0' || result == '2') {
      // The function writes to a buffer even for a single number; for '0' the value handed on is a
      // scalar and the buffer is given back below.
      call.out = NewTemp();
      value = result == '0' ? NewScalar(0) : call.out;
    } else if (result == 'B') {
      call.out = NewTempBytes();
      value = call.out;
    } else {
      Fail(name, row.name + " gives a kind of result formulas cannot hold");
    }
    // Unlike in Combine, arguments are released after the result has its buffer, so the function's
    // output never shares one with its inputs.
    for (const auto& a : args) Release(a.first);
    for (Ref s : staged) Release(s);
    if (result == '0') Release(call.out);
    prog_->calls.push_back(std::move(call));
    Emit(OpCode::kCall, value, {}, {}, {}, Operator::kNeg, call_index);
    return value;
  }

  // The tokens from start up to but not including end, and the call's index in the program.
  struct DrawingCall {
    size_t start, end;
    int32_t call;
  };

  const CompileSource& src_;
  CompiledFormula* prog_;
  CompileError error_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  int32_t depth_ = 0, statements_ = 0;
  std::map<std::string, int32_t> params_;
  // Holds no temporaries, since those may be reused once their statement ends.
  std::map<std::string, Ref> variables_;
  std::vector<int32_t> free_temps_, free_temp_bytes_;
  std::vector<std::string> active_fragments_;
  std::vector<DrawingCall> drawing_calls_;
};

}  // namespace

// The program is reset first, so nothing from an earlier compile stays in it. The body and
// parameter pointers are read without a check and must be set; fragments may be null.
bool CompileFormula(const CompileSource& source, CompiledFormula* out, CompileError* error) {
  *out = CompiledFormula{};
  Compiler compiler(source, out);
  return compiler.Run(error);
}

}  // namespace fc
