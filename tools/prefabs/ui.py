"""Small builders for view templates: nodes with rectangles, images, labels and buttons.

Coordinates are those of the 1080 x 1920 portrait canvas: the origin at the centre of the
parent, y up. `at(x, y, w, h)` places a rectangle's centre at (x, y) of its parent's centre.
"""

import json
import pathlib

INK = "#1B2B2B"        # dark text on light panels
PAPER = "#F3EEDC"      # light text on dark panels
GOLD = "#F2CF72"
JADE = "#7FE0C0"
GRAY = "#B8C4C0"


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "pos": list(pos), "size": list(size)}


def full(inset=0):
    """Stretched over the parent, `inset` units in from each side."""
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def at(x, y, w, h):
    return rect(pos=(x, y), size=(w, h))


def node(name, r=None, components=None, children=None, active=True):
    n = {"name": name, "rect": r or full()}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=None, kind=None, border=None, raycast=None, fill=None, preserve=None):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if kind:
        c["imageType"] = kind
    if border:
        c["imageType"] = "Sliced"
        c["border"] = list(border)
    if fill is not None:
        c["imageType"] = "Filled"
        c["fillMethod"] = "Horizontal"
        c["fillAmount"] = fill
    if raycast is not None:
        c["raycastTarget"] = raycast
    if preserve:
        c["preserveAspect"] = True
    return c


def text_comp(t="", size=36, color=PAPER, align="MiddleCenter", wrap=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "wrap": wrap}


def label(name, x, y, w, h, t="", size=36, color=PAPER, align="MiddleCenter", r=None, active=True):
    return node(name, r or at(x, y, w, h), [text_comp(t, size, color, align)], active=active)


def panel(name, x, y, w, h, sprite="Images/ui/panel_dark", children=None, r=None, color=None, active=True):
    return node(name, r or at(x, y, w, h), [image(sprite, color=color, border=(24, 24, 24, 24), raycast=False)],
                children, active=active)


# The sprites the art tool draws a pressed picture for ("SPRITE_pressed"): those of kind button.
_ART = pathlib.Path(__file__).resolve().parents[1] / "art" / "art.json"
PRESSED_ART = {s["path"] for s in json.loads(_ART.read_text(encoding="utf-8"))["sprites"] if s.get("kind") == "button"}


def button(name, x, y, w, h, caption="", sprite="Images/ui/btn_green", size=34, color=PAPER, r=None, active=True,
           children=None):
    # The caption keeps clear of the button's rounded sides and takes nearly all its height,
    # so that one line fits even a short button.
    kids = [label("Text", 0, 0, w - 20, h - 10, caption, size, color, r=rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, -4)))]
    if children:
        kids += children
    # A button on a sprite with no pressed picture (a panel used as a cell) only grows when held.
    press = {"type": "UIScaleButton"}
    if sprite in PRESSED_ART:
        press.update({"transition": "SpriteSwap", "pressedSprite": sprite + "_pressed"})
    return node(name, r or at(x, y, w, h), [image(sprite, border=(40, 40, 40, 40)), press], kids, active=active)


def red_dot():
    """The badge of a button: a red dot over its top right corner, shown by the screen when
    what the button leads to can be claimed or bought."""
    return node("RedDot", rect((1, 1), (1, 1), (0.5, 0.5), (-10, -10), (30, 30)),
                [image("Images/ui/dot_red", raycast=False)], active=False)


# The mask reaches this far past the canvas on each side, so that it still covers the screen
# while its dialog opens from OPEN_FROM of its size.
MASK_OVERHANG = 240


def mask_button():
    """The full-screen dim layer behind a pop-up; pressing it closes the view. It clicks like
    every button but does not grow."""
    return node("MaskBtn", full(-MASK_OVERHANG), [image(None, color="#00000099"),
                                                  {"type": "UIScaleButton", "transition": "None", "scaleable": False}])


def view(name, children, background=None, components=None):
    """A view's root node: stretched over its layer, everything under ContentRoot."""
    content = node("ContentRoot", full(), None, children)
    comps = ([image(background, raycast=False)] if background else []) + (components or [])
    return node(name, full(), comps or None, [content])


# The opening of a dialog: its content grows from 80 % to full size in a fifth of a second
# (UIPanel on ContentRoot, driven by the controller's "Open" state).
OPEN_SECONDS = 0.2


def dialog(name, children, components=None):
    """A pop-up view: like view(), and its content opens with the dialog animation."""
    tree = view(name, children, components=components)
    content = tree["children"][0]
    content["components"] = [
        {"type": "Animator", "default": "Open",
         "states": [{"name": "Open", "duration": OPEN_SECONDS, "next": "Idle"}, {"name": "Idle"}]},
        {"type": "UIPanel"},
    ]
    return tree


# The close button of every dialog: the same button in the same place, the top right corner
# of the dialog's panel, level with its title.
CLOSE_W, CLOSE_H = 130, 70


def close_button(w, h, caption="关闭"):
    """The close button of a panel of w x h, placed relative to the panel's centre."""
    return button("CloseBtn", w / 2 - CLOSE_W / 2 - 25, h / 2 - 60, CLOSE_W, CLOSE_H, caption, "Images/ui/btn_red", 30)


def title_width(w):
    """The widest title that leaves the close button room on both sides."""
    return w - 2 * (CLOSE_W + 45)


def popup(name, w, h, title, children, y=0, closable=True, components=None, title_w=None, close="关闭"):
    """A centred pop-up: a panel of w x h with its title and close button over a dim mask that
    closes it too. One that must not close (closable=False) has neither: its mask only dims.
    `title_w` narrows the title further, for a button beside it; `close` is the close caption."""
    body = [label("Title", 0, h / 2 - 60, title_w or title_width(w), 70, title, 44, GOLD)] + children
    if closable:
        body.insert(1, close_button(w, h, close))
    kids = ([mask_button()] if closable else [node("Mask", full(), [image(None, color="#00000099")])])
    kids.append(backdrop("Panel", 0, y, w, h))
    return dialog(name, kids + shifted(0, y, body), components)


def shifted(dx, dy, nodes):
    """The nodes moved by (dx, dy): widgets are laid out relative to a panel's centre but sit
    directly under ContentRoot, where the views look them up."""
    out = []
    for n in nodes:
        n = dict(n)
        r = dict(n["rect"])
        if r["anchorMin"] == [0.5, 0.5] and r["anchorMax"] == [0.5, 0.5]:
            r["pos"] = [r["pos"][0] + dx, r["pos"][1] + dy]
        n["rect"] = r
        out.append(n)
    return out


def backdrop(name, x, y, w, h, sprite="Images/ui/panel_dark", color=None):
    """A panel that only draws: the widgets over it are its siblings."""
    return panel(name, x, y, w, h, sprite, color=color)


def scroll_grid(name, r, frame, view_name, view_rect, content_name, content_size, cell, spacing, columns,
                mask_color="#00000000", padding=None):
    """NAME > VIEW_NAME (clipped, scrolls vertically) > CONTENT_NAME, the grid the screen fills
    with cells. `frame` is the outer node's components (None for none); `padding` is the grid's
    [left, right, top, bottom]."""
    grid = {"type": "GridLayout", "cellSize": list(cell), "spacing": list(spacing),
            "constraint": "FixedColumnCount", "constraintCount": columns}
    if padding:
        grid["padding"] = list(padding)
    return node(name, r, frame, [
        node(view_name, view_rect, [image(None, color=mask_color), {"type": "RectMask2D"},
                                    {"type": "ScrollRect", "vertical": True, "horizontal": False,
                                     "content": content_name}], [
            node(content_name, rect((0, 1), (0, 1), (0, 1), (0, 0), content_size), [grid]),
        ]),
    ])


def framed_scroll_list(name, x, y, w, h, cell_w, cell_h, columns, spacing=10):
    """"NAME/NAMEView/NAMEContent": a framed, clipped, vertically scrolling grid, its columns
    centred in the frame and clear of its border, a little room above the first row."""
    inner = w - 20
    used = columns * cell_w + (columns - 1) * spacing
    assert used <= inner, f"{name}: {columns} columns of {cell_w} need {used}, the frame holds {inner}"
    side = (inner - used) // 2
    return scroll_grid(name, at(x, y, w, h), [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)],
                       name + "View", full(10), name + "Content", (w - 20, cell_h), (cell_w, cell_h),
                       (spacing, spacing), columns, padding=(side, side, 6, 6))
