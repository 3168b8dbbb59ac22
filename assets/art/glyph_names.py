"""Which characters the bitmap font draws, and the name of each one's picture under MyFont/.

Digits and small letters are named by themselves, capitals A-Z by a hyphen and the letter, the
other printable ASCII signs by a word, and every character beyond ASCII by "u" and its code point
in four hex digits ("u00e9"), a capital among them with a hyphen first ("-u00c9"). Beyond ASCII
the font draws the Latin-1 letters and signs and the few typographic marks news text is written
with: dashes, curly quotes, the ellipsis, the bullet and the euro sign. Any other character is
drawn with the "#" picture, a question mark. The game's own table (game/hud/my_font.cpp) is the
same; a test of the game checks it against the built pictures.
"""

NAMES = {"-": "hyphen", ",": "comma", "!": "bang", ".": "dot", "'": "quote1", "(": "brace1", ")": "brace2",
         ":": "colon", '"': "quote2", "#": "hash", "$": "dollar", "%": "percent", "&": "amp", "*": "star",
         "+": "plus", "/": "slash", ";": "semicolon", "<": "less", "=": "equals", ">": "greater", "@": "at",
         "[": "bracket1", "\\": "backslash", "]": "bracket2", "^": "caret", "_": "underscore", "`": "backquote",
         "{": "curly1", "|": "bar", "}": "curly2", "~": "tilde"}

# U+00A0 (no-break space) is a space and U+00AD (soft hyphen) shows nothing: neither has a picture.
BEYOND_ASCII = [chr(c) for c in range(0xA1, 0x100) if c != 0xAD] + \
    [chr(c) for c in (0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC)]


def is_capital(ch):
    """Capitals sit 2 points higher in the layout: A-Z, and the Latin-1 capitals."""
    return "A" <= ch <= "Z" or ("\u00c0" <= ch <= "\u00de" and ch != "\u00d7")


def glyph_name(ch):
    if ch.isascii() and (ch.isdigit() or "a" <= ch <= "z"):
        return ch
    if "A" <= ch <= "Z":
        return "-" + ch
    if ch in NAMES:
        return NAMES[ch]
    if ch in BEYOND_ASCII:
        return ("-" if is_capital(ch) else "") + "u%04x" % ord(ch)
    return "#"


def drawn():
    """Every character with a picture of its own, "?" included (its picture is "#")."""
    ascii_signs = [chr(c) for c in range(0x21, 0x7F)]
    return ascii_signs + BEYOND_ASCII


def glyph_file(ch):
    return "MyFont/%s.png" % glyph_name(ch)
