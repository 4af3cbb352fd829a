// The evaluator as it was before expressions were compiled: it reads the
// text on every evaluation and reduces the token list in six sweeps. Kept
// here as the oracle the compiled form is compared with.
#pragma once

#include "script/Compute.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::reference {

// Nesting deeper than this fails the expression instead of the stack.
inline constexpr int kMaxDepth = 256;

enum Op : unsigned char {
  OP_NONE, // an operand
  OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB,
  OP_LT, OP_GT, OP_LE, OP_GE, OP_EQ, OP_NE, OP_AND, OP_OR
};
inline constexpr int kPass[] = {0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6};

struct Token {
  Op op;
  const CVariant* value; // operand only; null after a failed sub-expression
};

// Operator at p and its length; OP_NONE if none. Two-byte ones first.
inline Op MatchOperator(const char* p, const char* end, int& len) {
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

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Integer arithmetic wraps as 32-bit two's complement.
inline int32_t Wrap(uint32_t u) { return static_cast<int32_t>(u); }
inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

class CEvaluator {
public:
  explicit CEvaluator(CCompute& store) : m_store(store) {}

  // Reads tokens of one level from p up to its ')' (consumed) or end.
  // True on a failure, leaving p where the scan stopped.
  bool Tokenize(const char*& p, const char* end, int depth, std::vector<Token>& list);
  // Reduces a token list to its result; null on failure.
  const CVariant* Reduce(std::vector<Token>& list);

private:
  const CVariant* Temp(int32_t v) { return &m_temps.emplace_back(v); }
  const CVariant* Temp(std::string s) { return &m_temps.emplace_back(std::move(s)); }
  // Evaluates the group after a '(' and moves p past its ')'.
  const CVariant* Group(const char*& p, const char* end, int depth);
  // Moves p past the ')' closing the current level, or to end.
  void SkipGroup(const char*& p, const char* end) const;
  // Moves p past a text literal whose opening quote was at p[-1]; true and
  // the literal's bytes in text when the closing quote was found.
  bool ReadLiteral(const char*& p, const char* end, std::string* text) const;
  bool Number(const char*& p, const char* end, std::vector<Token>& list);
  const CVariant* Apply(Op op, const CVariant& l, const CVariant& r);

  CCompute& m_store;
  std::deque<CVariant> m_temps; // values made by this evaluation
  unsigned m_passes = 0;        // bit n: an operator of pass n was seen
};

inline bool CEvaluator::ReadLiteral(const char*& p, const char* end, std::string* text) const {
  ScriptCharset cs = m_store.GetCharset();
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (m_store.IsQuote(c)) {
      ++p;
      return true;
    }
    if (c == '\\' && !IsLeadByte(c, cs)) {
      if (++p == end) break;
    }
    std::size_t n = CharLength(p, end, cs);
    if (text) text->append(p, n);
    p += n;
  }
  return false;
}

inline void CEvaluator::SkipGroup(const char*& p, const char* end) const {
  int depth = 0;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (m_store.IsQuote(c)) {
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
    p += CharLength(p, end, m_store.GetCharset());
  }
}

inline const CVariant* CEvaluator::Group(const char*& p, const char* end, int depth) {
  std::vector<Token> list;
  if (depth >= kMaxDepth || Tokenize(p, end, depth + 1, list)) {
    SkipGroup(p, end);
    return nullptr;
  }
  return Reduce(list);
}

inline bool CEvaluator::Number(const char*& p, const char* end, std::vector<Token>& list) {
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
  list.push_back({OP_NONE, Temp(value)});
  return false;
}

inline bool CEvaluator::Tokenize(const char*& p, const char* end, int depth, std::vector<Token>& list) {
  auto operandAllowed = [&] { return list.empty() || list.back().op != OP_NONE; };
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    int len;
    if (IsBlank(c)) {
      ++p;
    } else if (c >= '0' && c <= '9') {
      if (Number(p, end, list)) return true;
    } else if (m_store.IsQuote(c)) {
      std::string text;
      ++p;
      if (ReadLiteral(p, end, &text)) { // an unterminated literal is dropped
        if (!operandAllowed()) return true;
        list.push_back({OP_NONE, Temp(std::move(text))});
      }
    } else if (Op op = MatchOperator(p, end, len)) {
      list.push_back({op, nullptr});
      m_passes |= 1u << kPass[op];
      p += len;
    } else if (c == '(') {
      if (!operandAllowed()) return true;
      ++p;
      list.push_back({OP_NONE, Group(p, end, depth)});
    } else if (c == ')') {
      ++p;
      return false;
    } else {
      // A variable name; "(...)" inside it inserts the text of its value.
      std::string name;
      bool bad = false;
      while (p < end) {
        c = static_cast<unsigned char>(*p);
        if (IsBlank(c) || c == ')' || MatchOperator(p, end, len)) break;
        if (m_store.IsQuote(c)) return true;
        if (c == '(') {
          ++p;
          const CVariant* part = Group(p, end, depth);
          if (part)
            name += part->GetString();
          else
            bad = true;
          continue;
        }
        std::size_t n = CharLength(p, end, m_store.GetCharset());
        name.append(p, n);
        p += n;
      }
      const CVariant* v = nullptr;
      if (!bad) {
        v = m_store.Find(name);
        if (!v) {
          m_store.SetInt(name, 0);
          v = m_store.Find(name);
        }
      }
      if (!operandAllowed()) return true;
      list.push_back({OP_NONE, v});
    }
  }
  return false;
}

inline const CVariant* CEvaluator::Apply(Op op, const CVariant& l, const CVariant& r) {
  if (op == OP_ADD) {
    if (l.IsNumeric() && r.IsNumeric()) return Temp(Wrap(U(l.GetInt()) + U(r.GetInt())));
    return Temp(l.GetString() + r.GetString());
  }
  if (op == OP_EQ || op == OP_NE) {
    bool eq = !l.IsString() && !r.IsString() ? l.GetInt() == r.GetInt()
                                             : l.GetString() == r.GetString();
    return Temp(int32_t{eq == (op == OP_EQ)});
  }
  int32_t a = l.GetInt(), b = r.GetInt();
  int32_t v = 0;
  switch (op) {
  case OP_MUL: v = Wrap(U(a) * U(b)); break;
  case OP_DIV:
  case OP_MOD:
    if (b == 0) return nullptr;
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
  default: return nullptr;
  }
  return Temp(v);
}

inline const CVariant* CEvaluator::Reduce(std::vector<Token>& list) {
  if (list.empty()) return nullptr;
  for (const Token& t : list)
    if (t.op == OP_NONE && !t.value) return nullptr;
  std::vector<Token> out;
  out.reserve(list.size());
  for (int pass = 1; pass <= 6; ++pass) {
    if (!(m_passes & 1u << pass)) continue;
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Token& t = list[i];
      if (t.op == OP_NONE || kPass[t.op] != pass) {
        out.push_back(t);
        continue;
      }
      if (out.empty() || out.back().op != OP_NONE || i + 1 >= list.size() ||
          list[i + 1].op != OP_NONE)
        return nullptr;
      const CVariant* r = Apply(t.op, *out.back().value, *list[i + 1].value);
      if (!r) return nullptr;
      out.back().value = r;
      ++i;
    }
    list.swap(out);
  }
  return list.front().op == OP_NONE ? list.front().value : nullptr;
}

inline std::string Evaluate(CCompute& store, std::string_view expr) {
  CEvaluator ev(store);
  std::vector<Token> list;
  const char* p = expr.data();
  if (ev.Tokenize(p, p + expr.size(), 0, list)) return std::string();
  const CVariant* v = ev.Reduce(list);
  return v ? v->GetString() : std::string();
}

inline std::string EvaluateParameter(CCompute& store, std::string_view value) {
  std::size_t n = value.find_first_not_of('$');
  if (n == std::string_view::npos) n = value.size();
  std::string result(value.substr(n));
  for (std::size_t i = 0; i < n; ++i) result = Evaluate(store, result);
  return result;
}

} // namespace orvanta::reference
