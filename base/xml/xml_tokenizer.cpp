/*
 * Classifies the token at a given offset from its first few characters, then lets a matching
 * search find where it ends. The searches return the offset just past the token or npos, and
 * Finish turns that into a length or a malformed token. No state survives a call: the caller adds
 * the length to the offset to get the next one. Tokens other than the end token are at least one
 * character long, so such a loop terminates. Nesting and matching of tag names are not checked
 * here.
 */
#include "base/xml/xml_tokenizer.h"

#include <cwchar>

namespace qrvl::xml {
namespace {

std::wstring Incorrect(const wchar_t* what, size_t offset) {
  return std::wstring(L"Incorrect ") + what + L" at offset " + std::to_wstring(offset);
}

std::wstring Unterminated(const wchar_t* what, size_t offset) {
  return std::wstring(what) + L" at offset " + std::to_wstring(offset) + L" unterminated";
}

// Offset just past |delim| found at or after |from|, or npos.
size_t FindDelimiter(const wchar_t* text, size_t size, size_t from, const wchar_t* delim) {
  const size_t n = std::wcslen(delim);
  for (size_t i = from; i + n <= size; ++i) {
    if (std::wmemcmp(text + i, delim, n) == 0) return i + n;
  }
  return std::wstring::npos;
}

// Offset just past the first '>' outside a quoted run, or npos.
size_t FindTagEnd(const wchar_t* text, size_t size, size_t from) {
  // Only the quote character that opened a run closes it, and a '>' inside is skipped: in <a
  // b="x>y"> the '>' at 7 is passed over and the result is 11.
  wchar_t quote = 0;
  for (size_t i = from; i < size; ++i) {
    const wchar_t c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'>') {
      return i + 1;
    }
  }
  return std::wstring::npos;
}

// DOCTYPE: declarations of the internal subset are skipped; the first '>' outside them ends it.
size_t FindDoctypeEnd(const wchar_t* text, size_t size, size_t from) {
  wchar_t quote = 0;
  int depth = 0;
  for (size_t i = from; i < size; ++i) {
    const wchar_t c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'[') {
      ++depth;
    } else if (c == L']') {
      if (depth > 0) --depth;
    } else if (c == L'<' && depth > 0) {
      size_t end;
      // Comments in the subset need their own search, because the apostrophe in <!-- don't -->
      // would otherwise open a quoted run and hide the closing '>'.
      if (i + 3 < size && text[i + 1] == L'!' && text[i + 2] == L'-' && text[i + 3] == L'-') {
        end = FindDelimiter(text, size, i + 4, L"-->");
      } else {
        end = FindTagEnd(text, size, i + 1);
      }
      if (end == std::wstring::npos) return end;
      // The loop's ++i then lands exactly on end, the first character after the skipped
      // declaration.
      i = end - 1;
    } else if (c == L'>' && depth == 0) {
      return i + 1;
    }
  }
  return std::wstring::npos;
}

// Digits, '-' and '.' are refused as a first character; everything above 'z' is accepted, which
// lets non-ASCII letters through without a table.
bool StartsName(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':' ||
         c > L'z';
}

size_t NameEnd(const wchar_t* text, size_t size, size_t from) {
  size_t i = from;
  while (i < size && !IsXmlBlank(text[i]) && text[i] != L'/' && text[i] != L'>') ++i;
  return i;
}

// The caller sets the type beforehand, and a missing end overrides it here. Such a token takes the
// rest of the text, so the next call returns kTokEnd.
void Finish(XmlToken* tok, size_t end, size_t size, const wchar_t* unterminated) {
  if (end == std::wstring::npos) {
    tok->type = kTokMalformed;
    tok->length = size - tok->start;
    tok->message = Unterminated(unterminated, tok->start);
  } else {
    tok->length = end - tok->start;
  }
}

// A malformed token runs to the next '>' (or the end of the text).
void Malformed(XmlToken* tok, const wchar_t* text, size_t size, const wchar_t* what) {
  // Quotes have no meaning here: after <1a> reading resumes at offset 4, right behind the first
  // '>'.
  size_t i = tok->start + 1;
  while (i < size && text[i] != L'>') ++i;
  tok->type = kTokMalformed;
  tok->length = (i < size ? i + 1 : size) - tok->start;
  tok->message = Incorrect(what, tok->start);
}

}  // namespace

XmlToken NextXmlToken(const wchar_t* text, size_t size, size_t pos) {
  XmlToken tok;
  tok.start = pos;
  if (pos >= size) {
    tok.type = kTokEnd;
    return tok;
  }
  if (text[pos] != L'<') {
    size_t i = pos;
    // One non-blank character makes the whole run text, its surrounding blanks included.
    bool blank = true;
    while (i < size && text[i] != L'<') {
      if (!IsXmlBlank(text[i])) blank = false;
      ++i;
    }
    tok.type = blank ? kTokWhitespace : kTokText;
    tok.length = i - pos;
    return tok;
  }
  if (pos + 1 >= size) {
    Finish(&tok, std::wstring::npos, size, L"tag");
    return tok;
  }
  const wchar_t c = text[pos + 1];
  if (c == L'/') {
    tok.type = kTokEndTag;
    tok.name_start = pos + 2;
    // The name stops at a blank while the token runs on to '>', so </a > has a name of 1 character
    // and a length of 5.
    tok.name_length = NameEnd(text, size, pos + 2) - tok.name_start;
    size_t i = pos + 2;
    while (i < size && text[i] != L'>') ++i;
    Finish(&tok, i < size ? i + 1 : std::wstring::npos, size, L"Element end tag");
    return tok;
  }
  if (c == L'?') {
    tok.type = kTokProcessing;
    Finish(&tok, FindDelimiter(text, size, pos + 2, L"?>"), size, L"Processing instruction");
    return tok;
  }
  if (c == L'!') {
    // The 0 only avoids reading past the text; the size check that follows handles that case
    // first.
    const wchar_t d = pos + 2 < size ? text[pos + 2] : 0;
    if (pos + 2 >= size) {
      Finish(&tok, std::wstring::npos, size, L"tag");
    } else if (d == L'-') {
      if (pos + 3 >= size) {
        Finish(&tok, std::wstring::npos, size, L"Comment");
      } else if (text[pos + 3] != L'-') {
        Malformed(&tok, text, size, L"comment tag");
      } else {
        tok.type = kTokComment;
        // Searching from behind the opener keeps the dashes of <!--> from also serving as its end.
        Finish(&tok, FindDelimiter(text, size, pos + 4, L"-->"), size, L"Comment");
      }
    } else if (d == L'[') {
      if (pos + 3 >= size) {
        Finish(&tok, std::wstring::npos, size, L"CDATA Section");
      } else if (text[pos + 3] != L'C') {
        Malformed(&tok, text, size, L"tag");
      } else {
        tok.type = kTokCData;
        Finish(&tok, FindDelimiter(text, size, pos + 4, L"]]>"), size, L"CDATA Section");
      }
    } else if (d == L'D') {
      tok.type = kTokDeclaration;
      Finish(&tok, FindDoctypeEnd(text, size, pos + 2), size, L"Doctype");
    } else if (d == L'E' || d == L'A' || d == L'N') {
      // Reached only for declarations outside a DOCTYPE, since FindDoctypeEnd consumes those in
      // the subset.
      tok.type = kTokDeclaration;
      Finish(&tok, FindTagEnd(text, size, pos + 2), size, L"Doctype");
    } else {
      Malformed(&tok, text, size, L"! tag");
    }
    return tok;
  }
  if (!StartsName(c)) {
    Malformed(&tok, text, size, L"tag name character");
    return tok;
  }
  tok.type = kTokElement;
  tok.name_start = pos + 1;
  const size_t name_end = NameEnd(text, size, pos + 1);
  tok.name_length = name_end - tok.name_start;
  const size_t end = FindTagEnd(text, size, name_end);
  Finish(&tok, end, size, L"Element tag");
  // Finish may have made the token malformed, in which case end is npos and must not be used as an
  // index.
  if (tok.type == kTokElement && end >= 2 && text[end - 2] == L'/') {
    const size_t slash = end - 2;
    if (slash == name_end) {
      tok.empty_element = true;
    } else if (slash > name_end) {
      const wchar_t before = text[slash - 1];
      // After an unquoted value the slash counts as part of that value: <a b="x"/> and <a /> are
      // empty elements, <a b=x/> is a start tag.
      tok.empty_element = IsXmlBlank(before) || before == L'"' || before == L'\'';
    }
  }
  return tok;
}

}  // namespace qrvl::xml
