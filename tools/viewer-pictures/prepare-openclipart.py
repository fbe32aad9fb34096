#!/usr/bin/env python3
"""Turns a clip-art SVG file (from Debian's openclipart-svg) into the form vorn-compile reads, as
one picture of a given size. Run by hand when a picture is added (README.md lists the sources);
its output is kept in this folder.

    prepare-openclipart.py INPUT.svg OUTPUT.svg [--fit WIDTH HEIGHT]

What it changes, and nothing else:
- the canvas: width and height with units (at 96 pixels an inch) and a viewBox become one
  transform on the content, so that the canvas in user units is the picture's size, as vorn-compile
  reads it (it ignores units and never scales by the viewBox); --fit scales the picture to fit
  WIDTH x HEIGHT units;
- the drawing becomes one Layer (one picture of the album): a top-level group whose id starts
  with "layer", without a transform, holds a group with the canvas transform and all the content;
- a gradient that takes its stops or coordinates from another (xlink:href) gets them copied in,
  and every gradient moves to one defs element at the start, so that a one-pass reader has met
  it before any shape names it;
- hidden elements (display:none) and the editor's own elements and attributes are left out.
It refuses a file that uses what vorn-compile does not read (arcs, use, text, clip paths, masks,
filters, patterns, style sheets, skews), so that the picture it writes draws as the original.
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
EDITOR_NAMESPACES = (
    "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd",
    "http://www.inkscape.org/namespaces/inkscape",
)
KEPT_NAMESPACES = {
    "": SVG,
    "xlink": XLINK,
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "cc": "http://creativecommons.org/ns#",
    "dc": "http://purl.org/dc/elements/1.1/",
}
GRADIENT_ATTRIBUTES = ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy", "gradientUnits",
                       "gradientTransform", "spreadMethod")
UNSUPPORTED_ELEMENTS = {"use", "symbol", "text", "image", "clipPath", "mask", "filter", "pattern",
                        "style", "switch", "foreignObject", "marker"}
UNITS = {"": 1.0, "px": 1.0, "pt": 96.0 / 72.0, "pc": 16.0, "mm": 96.0 / 25.4, "cm": 96.0 / 2.54,
         "in": 96.0}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def length(text):
    match = re.fullmatch(r"\s*([-+0-9.eE]+)\s*([a-z%]*)\s*", text or "")
    if not match or match.group(2) not in UNITS:
        return None
    return float(match.group(1)) * UNITS[match.group(2)]


def hidden(element):
    style = element.get("style", "")
    return element.get("display") == "none" or re.search(r"(^|;)\s*display\s*:\s*none", style) is not None


def problems(root):
    found = set()
    for element in root.iter():
        name = local(element.tag)
        if name in UNSUPPORTED_ELEMENTS:
            found.add("<%s>" % name)
        for attribute, value in element.attrib.items():
            attribute = local(attribute)
            if attribute == "d" and re.search(r"[Aa]", value):
                found.add("arcs in path data")
            if attribute in ("class", "clip-path", "mask", "filter"):
                found.add("the %s attribute" % attribute)
            if attribute == "transform" and "skew" in value:
                found.add("skews")
        style = element.get("style", "")
        if re.search(r"(clip-path|mask|filter)\s*:\s*url", style):
            found.add("clip paths, masks or filters in styles")
    return sorted(found)


def strip(element):
    """Leaves out hidden children and the editor's elements and attributes, recursively."""
    for child in list(element):
        if any(child.tag.startswith("{%s}" % ns) for ns in EDITOR_NAMESPACES) or hidden(child):
            element.remove(child)
        else:
            strip(child)
    for attribute in list(element.attrib):
        if any(attribute.startswith("{%s}" % ns) for ns in EDITOR_NAMESPACES):
            del element.attrib[attribute]


def resolve_gradients(root):
    gradients = {g.get("id"): g for g in root.iter()
                 if local(g.tag) in ("linearGradient", "radialGradient") and g.get("id")}
    href = "{%s}href" % XLINK

    def resolve(gradient, depth=0):
        target = gradients.get((gradient.get(href) or gradient.get("href") or "").lstrip("#"))
        if target is None or depth > 16:
            return
        resolve(target, depth + 1)
        if not [c for c in gradient if local(c.tag) == "stop"]:
            for stop in target:
                if local(stop.tag) == "stop":
                    gradient.append(ET.fromstring(ET.tostring(stop)))
        for attribute in GRADIENT_ATTRIBUTES:
            if gradient.get(attribute) is None and target.get(attribute) is not None and \
                    local(target.tag) == local(gradient.tag):
                gradient.set(attribute, target.get(attribute))
        gradient.attrib.pop(href, None)
        gradient.attrib.pop("href", None)

    for gradient in gradients.values():
        resolve(gradient)
    return list(gradients.values())


def detach(root, elements):
    parents = {child: parent for parent in root.iter() for child in parent}
    for element in elements:
        parent = parents.get(element)
        if parent is not None:
            parent.remove(element)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--fit", nargs=2, type=float, metavar=("WIDTH", "HEIGHT"))
    parser.add_argument("--id", default="layer-picture", help="the Layer's id")
    args = parser.parse_args()

    for prefix, uri in KEPT_NAMESPACES.items():
        ET.register_namespace(prefix, uri)
    root = ET.parse(args.input).getroot()
    strip(root)
    found = problems(root)
    if found:
        sys.exit("%s uses what vorn-compile does not read: %s" % (args.input, ", ".join(found)))

    # The canvas in user units and the transform that maps the content onto it.
    view_box = [float(v) for v in re.split(r"[\s,]+", root.get("viewBox", "").strip()) if v]
    width = length(root.get("width"))
    height = length(root.get("height"))
    if len(view_box) == 4:
        width = width or view_box[2]
        height = height or view_box[3]
        # preserveAspectRatio's default: uniform scale, centred.
        scale = min(width / view_box[2], height / view_box[3])
        dx = (width - view_box[2] * scale) / 2 - view_box[0] * scale
        dy = (height - view_box[3] * scale) / 2 - view_box[1] * scale
    elif width and height:
        scale, dx, dy = 1.0, 0.0, 0.0
    else:
        sys.exit("%s has no canvas size" % args.input)
    if args.fit:
        fit = min(args.fit[0] / width, args.fit[1] / height)
        scale, dx, dy, width, height = scale * fit, dx * fit, dy * fit, width * fit, height * fit

    gradients = resolve_gradients(root)
    detach(root, gradients)
    metadata = [c for c in root if local(c.tag) == "metadata"]
    content = [c for c in root if local(c.tag) not in ("metadata", "defs") or
               [g for g in c if local(g.tag) not in ("linearGradient", "radialGradient")]]
    out = ET.Element("{%s}svg" % SVG, {
        "width": "%g" % width, "height": "%g" % height, "viewBox": "0 0 %g %g" % (width, height)})
    out.extend(metadata)
    defs = ET.SubElement(out, "{%s}defs" % SVG)
    defs.extend(gradients)
    layer = ET.SubElement(out, "{%s}g" % SVG, {"id": args.id})
    group = ET.SubElement(layer, "{%s}g" % SVG, {"transform": "matrix(%g,0,0,%g,%g,%g)" % (scale, scale, dx, dy)})
    for element in content:
        # Top-level groups named as Layers would each become a picture of their own.
        if local(element.tag) == "g" and (element.get("id") or "").lower().startswith("layer"):
            element.set("id", "part-" + element.get("id"))
        group.append(element)
    ET.indent(out, space=" ")
    ET.ElementTree(out).write(args.output, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
