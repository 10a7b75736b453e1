#!/usr/bin/env bash
# Checks that each page is valid HTML 4.01 as the W3C validator judges it: it declares one of
# HTML 4.01's document types, and OpenSP finds no error and no warning against that DTD.
# OpenSP cannot read windows-1252, so each page is handed to it as UTF-8, as the validator does.
# Usage: validate-pages.sh PAGE...
set -euo pipefail

catalog=/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc
[ -r "$catalog" ] || { echo "FAIL: no HTML 4.01 DTDs at $catalog (package w3c-sgml-lib)" >&2; exit 1; }
command -v onsgmls >/dev/null || { echo "FAIL: no onsgmls (package opensp)" >&2; exit 1; }

html401='^<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4\.01( Transitional| Frameset)?//EN"'
failed=0
for page in "$@"; do
  if ! head -n 1 "$page" | grep -qE "$html401"; then
    echo "FAIL: $page does not declare an HTML 4.01 document type on its first line" >&2
    failed=1
    continue
  fi
  if ! text=$(iconv -f WINDOWS-1252 -t UTF-8 "$page"); then
    echo "FAIL: $page is not windows-1252 text" >&2
    failed=1
    continue
  fi
  rc=0
  messages=$(printf '%s\n' "$text" |
    SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 \
      onsgmls -s -E0 -wvalid -wnon-sgml-char-ref -wno-duplicate -c "$catalog" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ] || [ -n "$messages" ]; then
    echo "FAIL: $page is not valid HTML 4.01:" >&2
    sed "s|<OSFD>0|$page|" <<<"$messages" >&2
    failed=1
  else
    echo "valid HTML 4.01: $page"
  fi
done
exit "$failed"
