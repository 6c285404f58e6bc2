#!/usr/bin/python3
"""Turns the teachers' guide into one HTML page any Windows browser opens.

usage: guide-html.py GUIDE.md OUT.html
"""
import sys

import markdown

source, out = sys.argv[1:]
text = open(source, encoding="utf-8").read()
title = text.splitlines()[0].lstrip("# ").strip()
body = markdown.markdown(text, extensions=["tables"])
with open(out, "w", encoding="utf-8", newline="\r\n") as f:
    f.write('<!DOCTYPE html>\n<html lang="ru">\n<head>\n<meta charset="utf-8">\n'
            "<title>%s</title>\n"
            "<style>body { font-family: sans-serif; max-width: 50em; margin: 2em auto; line-height: 1.4 }"
            " table { border-collapse: collapse } td, th { border: 1px solid #999; padding: 0.2em 0.5em }"
            " pre, code { background: #f4f4f4 }</style>\n"
            "</head>\n<body>\n%s\n</body>\n</html>\n" % (title, body))
