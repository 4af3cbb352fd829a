// The expression evaluator. The compiler reads the text with the
// tokeniser's rules into a CExpression; the runner resolves each level's
// operands in text order (creating missing variables), then applies the
// reductions that six left-to-right sweeps, one per precedence level,
// would make.
#include "script/Expression.h"

#include "script/Compute.h"

#include <charconv>

namespace orvanta {

namespace {

// Nesting deeper than this fails the expression instead of the stack.
constexpr int kMaxDepth = 256;

enum Op : unsigned char {
  OP_NONE, // an operand
  OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB,
  OP_LT, OP_GT, OP_LE, OP_GE, OP_EQ, OP_NE, OP_AND, OP_OR
};
constexpr int kPass[] = {0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6};

// An operator, or an operand standing for slot k of its level.
struct Token {
  Op op;
  uint32_t slot;
};

// Operator at p and its length; OP_NONE if none. Two-byte ones first.
Op MatchOperator(const char* p, const char* end, int& len) {
  len = 2;
  if (end - p >= 2) {
    switch (p[0] << 8 | p[1]) {
    case '<' << 8 | '=': return OP_LE;
    case '>' << 8 | '=': return OP_GE;
    case '=' << 8 | '=': return OP_EQ;
    case '!' << 8 | '=': return OP_NE;
    case '&' << 8 | '&': return OP_AND;
    case '|' << 8 | '|': return OP_OR;
    }
  }
  len = 1;
  switch (*p) {
  case '*': return OP_MUL;
  case '/': return OP_DIV;
  case '%': return OP_MOD;
  case '+': return OP_ADD;
  case '-': return OP_SUB;
  case '<': return OP_LT;
  case '>': return OP_GT;
  }
  return OP_NONE;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Integer arithmetic wraps as 32-bit two's complement.
int32_t Wrap(uint32_t u) { return static_cast<int32_t>(u); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

} // namespace

class CExpression::CCompiler {
public:
  explicit CCompiler(CExpression& e) : m_e(e) {}

  // Reads tokens of one level from p up to its ')' (consumed) or end,
  // adding the operands to lv. True on a failure, leaving p where the
  // scan stopped.
  bool Tokenize(const char*& p, const char* end, int depth, Level& lv, std::vector<Token>& list);
  // Makes lv valid with its reductions when list is well formed.
  static void Finish(Level& lv, const std::vector<Token>& list);

private:
  bool IsQuote(unsigned char c) const { return m_e.m_quotes.test(c); }
  // Compiles the group after a '(' into a new level, moves p past its ')'
  // and returns the level's index.
  uint32_t Group(const char*& p, const char* end, int depth);
  // Moves p past the ')' closing the current level, or to end.
  void SkipGroup(const char*& p, const char* end) const;
  // Moves p past a text literal whose opening quote was at p[-1]; true and
  // the literal's bytes in text when the closing quote was found.
  bool ReadLiteral(const char*& p, const char* end, std::string* text) const;
  bool Number(const char*& p, const char* end, Level& lv, std::vector<Token>& list);
  // Appends an operand step to lv; returns its slot.
  static uint32_t AddStep(Level& lv, Kind kind, std::size_t index, std::size_t count = 0);
  uint32_t Constant(CVariant v);

  CExpression& m_e;
};

bool CExpression::CCompiler::ReadLiteral(const char*& p, const char* end,
                                         std::string* text) const {
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsQuote(c)) {
      ++p;
      return true;
    }
    if (c == '\\' && !IsLeadByte(c, m_e.m_charset)) {
      if (++p == end) break;
    }
    std::size_t n = CharLength(p, end, m_e.m_charset);
    if (text) text->append(p, n);
    p += n;
  }
  return false;
}

void CExpression::CCompiler::SkipGroup(const char*& p, const char* end) const {
  int depth = 0;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsQuote(c)) {
      ++p;
      ReadLiteral(p, end, nullptr);
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      ++p;
      if (depth-- == 0) return;
      continue;
    }
    p += CharLength(p, end, m_e.m_charset);
  }
}

uint32_t CExpression::CCompiler::AddStep(Level& lv, Kind kind, std::size_t index,
                                         std::size_t count) {
  lv.steps.push_back({kind, static_cast<uint32_t>(index), static_cast<uint32_t>(count)});
  return static_cast<uint32_t>(lv.steps.size() - 1);
}

uint32_t CExpression::CCompiler::Constant(CVariant v) {
  // Both forms converted now, so that evaluating never writes the cache.
  v.GetInt();
  v.GetString();
  m_e.m_constants.push_back(std::move(v));
  return static_cast<uint32_t>(m_e.m_constants.size() - 1);
}

uint32_t CExpression::CCompiler::Group(const char*& p, const char* end, int depth) {
  std::size_t index = m_e.m_levels.size();
  m_e.m_levels.emplace_back();
  Level lv;
  std::vector<Token> list;
  if (depth >= kMaxDepth || Tokenize(p, end, depth + 1, lv, list))
    SkipGroup(p, end);
  else
    Finish(lv, list);
  m_e.m_levels[index] = std::move(lv);
  return static_cast<uint32_t>(index);
}

bool CExpression::CCompiler::Number(const char*& p, const char* end, Level& lv,
                                    std::vector<Token>& list) {
  uint32_t base = 10;
  if (*p == '0' && end - p >= 2 && (p[1] | 0x20) == 'x') {
    base = 16;
    p += 2;
  }
  uint32_t v = 0; // saturates at INT32_MAX
  for (int d; p < end && (d = HexDigit(static_cast<unsigned char>(*p))) >= 0 &&
              static_cast<uint32_t>(d) < base; ++p) {
    uint64_t next = uint64_t{v} * base + static_cast<uint32_t>(d);
    v = next > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(next);
  }
  int32_t value = static_cast<int32_t>(v);
  if (!list.empty()) {
    if (list.back().op == OP_NONE) return true;
    // An operator that opens the list or follows another is a sign.
    if (list.size() == 1 || list[list.size() - 2].op != OP_NONE) {
      if (list.back().op == OP_SUB)
        value = -value;
      else if (list.back().op != OP_ADD)
        return true;
      list.pop_back();
    }
  }
  list.push_back({OP_NONE, AddStep(lv, Kind::Constant, Constant(CVariant(value)))});
  return false;
}

bool CExpression::CCompiler::Tokenize(const char*& p, const char* end, int depth, Level& lv,
                                      std::vector<Token>& list) {
  auto operandAllowed = [&] { return list.empty() || list.back().op != OP_NONE; };
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    int len;
    if (IsBlank(c)) {
      ++p;
    } else if (c >= '0' && c <= '9') {
      if (Number(p, end, lv, list)) return true;
    } else if (IsQuote(c)) {
      std::string text;
      ++p;
      if (ReadLiteral(p, end, &text)) { // an unterminated literal is dropped
        if (!operandAllowed()) return true;
        uint32_t k = Constant(CVariant(std::move(text)));
        list.push_back({OP_NONE, AddStep(lv, Kind::Constant, k)});
      }
    } else if (Op op = MatchOperator(p, end, len)) {
      list.push_back({op, 0});
      p += len;
    } else if (c == '(') {
      if (!operandAllowed()) return true;
      ++p;
      uint32_t group = Group(p, end, depth);
      list.push_back({OP_NONE, AddStep(lv, Kind::Group, group)});
    } else if (c == ')') {
      ++p;
      return false;
    } else {
      // A variable name; "(...)" inside it inserts the text of its value.
      std::string text;
      std::vector<Part> parts;
      while (p < end) {
        c = static_cast<unsigned char>(*p);
        if (IsBlank(c) || c == ')' || MatchOperator(p, end, len)) break;
        if (IsQuote(c)) {
          // The groups read so far are still evaluated.
          for (const Part& part : parts)
            if (part.level >= 0) AddStep(lv, Kind::Group, static_cast<uint32_t>(part.level));
          return true;
        }
        if (c == '(') {
          ++p;
          if (!text.empty()) parts.push_back({std::move(text), -1});
          text.clear();
          parts.push_back({std::string(), static_cast<int32_t>(Group(p, end, depth))});
          continue;
        }
        std::size_t n = CharLength(p, end, m_e.m_charset);
        text.append(p, n);
        p += n;
      }
      uint32_t slot;
      if (parts.empty()) {
        m_e.m_names.push_back(std::move(text));
        slot = AddStep(lv, Kind::Variable, m_e.m_names.size() - 1);
      } else {
        if (!text.empty()) parts.push_back({std::move(text), -1});
        slot = AddStep(lv, Kind::Name, m_e.m_parts.size(), parts.size());
        for (Part& part : parts) m_e.m_parts.push_back(std::move(part));
      }
      if (!operandAllowed()) return true;
      list.push_back({OP_NONE, slot});
    }
  }
  return false;
}

void CExpression::CCompiler::Finish(Level& lv, const std::vector<Token>& list) {
  // Only operand (operator operand)* reduces: then every sweep finds an
  // operand on both sides of each of its operators.
  if (list.size() % 2 == 0) return;
  for (std::size_t i = 0; i < list.size(); ++i)
    if ((list[i].op == OP_NONE) != (i % 2 == 0)) return;
  std::vector<Token> now = list, next;
  for (int pass = 1; pass <= 6; ++pass) {
    next.clear();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i].op == OP_NONE || kPass[now[i].op] != pass) {
        next.push_back(now[i]);
        continue;
      }
      lv.reductions.push_back({now[i].op, next.back().slot, now[i + 1].slot});
      ++i;
    }
    now.swap(next);
  }
  lv.valid = true;
}

CExpression::CExpression(std::string_view text, const std::bitset<256>& quotes,
                         ScriptCharset cs)
    : m_quotes(quotes), m_charset(cs) {
  CCompiler compiler(*this);
  m_levels.emplace_back();
  Level lv;
  std::vector<Token> list;
  const char* p = text.data();
  if (!compiler.Tokenize(p, p + text.size(), 0, lv, list)) CCompiler::Finish(lv, list);
  m_levels[0] = std::move(lv);
}

bool CExpression::Fits(const CCompute& store) const {
  return !m_levels.empty() && m_quotes == store.Quotes() && m_charset == store.GetCharset();
}

namespace {

// An operand while its level is evaluated: a variable's or constant's
// value, a value made by the evaluation, or nothing after a failure.
struct Slot {
  const CVariant* ref = nullptr;
  bool made = false; // the value is temp
  CVariant temp;

  const CVariant* Value() const { return made ? &temp : ref; }
  void Set(const CVariant* v) {
    ref = v;
    made = false;
  }
  void Set(int32_t v) {
    temp.SetInt(v);
    made = true;
  }
  void Set(std::string s) {
    temp.SetString(std::move(s));
    made = true;
  }
};

// The slots of the levels being evaluated, innermost on top; kept between
// evaluations so that their texts keep their buffers.
struct Scratch {
  std::vector<Slot> slots;
  std::size_t top = 0;
};

thread_local Scratch t_scratch;

} // namespace

class CExpression::CRunner {
public:
  CRunner(const CExpression& e, CCompute& store)
      : m_e(e), m_store(store), m_slots(t_scratch.slots), m_base(t_scratch.top) {}
  ~CRunner() { t_scratch.top = m_base; }

  // Evaluates the whole text; its value, or null when it fails.
  const CVariant* Run() {
    std::size_t dst = Push(1);
    return RunLevel(0, dst) ? m_slots[dst].Value() : nullptr;
  }

private:
  // Index of the first of n new slots at the top.
  std::size_t Push(std::size_t n) {
    std::size_t first = t_scratch.top;
    t_scratch.top += n;
    if (m_slots.size() < t_scratch.top) m_slots.resize(t_scratch.top);
    return first;
  }
  // Evaluates level index into slot dst; false when it fails.
  bool RunLevel(uint32_t index, std::size_t dst);
  // The variable's value, creating it as 0 when missing.
  const CVariant* Lookup(const std::string& name);
  // Slot l = l op r; false on a division by zero.
  bool Apply(uint8_t op, Slot& l, const Slot& r);

  const CExpression& m_e;
  CCompute& m_store;
  std::vector<Slot>& m_slots;
  std::size_t m_base;
};

const CVariant* CExpression::CRunner::Lookup(const std::string& name) {
  if (const CVariant* v = m_store.Find(name)) return v;
  m_store.SetInt(name, 0);
  return m_store.Find(name);
}

bool CExpression::CRunner::RunLevel(uint32_t index, std::size_t dst) {
  const CExpression::Level& lv = m_e.m_levels[index];
  std::size_t top = t_scratch.top;
  std::size_t base = Push(lv.steps.size());
  // Slots are reached by index: inner levels may move them.
  for (std::size_t k = 0; k < lv.steps.size(); ++k) {
    const Step& step = lv.steps[k];
    std::size_t slot = base + k;
    switch (step.kind) {
    case Kind::Constant: m_slots[slot].Set(&m_e.m_constants[step.index]); break;
    case Kind::Variable: m_slots[slot].Set(Lookup(m_e.m_names[step.index])); break;
    case Kind::Group: RunLevel(step.index, slot); break;
    case Kind::Name: {
      std::string name;
      bool bad = false;
      for (uint32_t i = 0; i < step.count; ++i) {
        const Part& part = m_e.m_parts[step.index + i];
        if (part.level < 0)
          name += part.text;
        else if (RunLevel(static_cast<uint32_t>(part.level), slot))
          name += m_slots[slot].Value()->GetString();
        else
          bad = true;
      }
      m_slots[slot].Set(bad ? nullptr : Lookup(name));
      break;
    }
    }
  }
  bool ok = lv.valid;
  for (std::size_t k = 0; ok && k < lv.steps.size(); ++k) ok = m_slots[base + k].Value() != nullptr;
  for (std::size_t i = 0; ok && i < lv.reductions.size(); ++i) {
    const Reduction& r = lv.reductions[i];
    ok = Apply(r.op, m_slots[base + r.left], m_slots[base + r.right]);
  }
  Slot& out = m_slots[dst];
  if (!ok) {
    out.Set(nullptr);
  } else if (m_slots[base].made) {
    std::swap(out.temp, m_slots[base].temp);
    out.made = true;
  } else {
    out.Set(m_slots[base].ref);
  }
  t_scratch.top = top;
  return ok;
}

bool CExpression::CRunner::Apply(uint8_t op, Slot& ls, const Slot& rs) {
  const CVariant& l = *ls.Value();
  const CVariant& r = *rs.Value();
  if (op == OP_ADD) {
    if (l.IsNumeric() && r.IsNumeric())
      ls.Set(Wrap(U(l.GetInt()) + U(r.GetInt())));
    else
      ls.Set(l.GetString() + r.GetString());
    return true;
  }
  if (op == OP_EQ || op == OP_NE) {
    bool eq = !l.IsString() && !r.IsString() ? l.GetInt() == r.GetInt()
                                             : l.GetString() == r.GetString();
    ls.Set(int32_t{eq == (op == OP_EQ)});
    return true;
  }
  int32_t a = l.GetInt(), b = r.GetInt();
  int32_t v = 0;
  switch (op) {
  case OP_MUL: v = Wrap(U(a) * U(b)); break;
  case OP_DIV:
  case OP_MOD:
    if (b == 0) return false;
    if (b == -1) // INT32_MIN / -1 wraps to INT32_MIN; every remainder is 0
      v = op == OP_DIV ? Wrap(0u - U(a)) : 0;
    else
      v = op == OP_DIV ? a / b : a % b;
    break;
  case OP_SUB: v = Wrap(U(a) - U(b)); break;
  case OP_LT: v = a < b; break;
  case OP_GT: v = a > b; break;
  case OP_LE: v = a <= b; break;
  case OP_GE: v = a >= b; break;
  case OP_AND: v = a != 0 && b != 0; break;
  case OP_OR: v = a != 0 || b != 0; break;
  default: return false;
  }
  ls.Set(v);
  return true;
}

void CExpression::Evaluate(CCompute& store, std::string& out) const {
  out.clear();
  if (m_levels.empty()) return;
  CRunner runner(*this, store);
  const CVariant* v = runner.Run();
  if (!v) return;
  if (v->IsString()) {
    out = v->GetString();
  } else {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v->GetInt());
    out.assign(buf, r.ptr);
  }
}

std::string CCompute::Evaluate(std::string_view expr) {
  std::string out;
  CExpression(expr, m_quotes, m_charset).Evaluate(*this, out);
  return out;
}

} // namespace orvanta
