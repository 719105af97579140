"""What the stage composers share: the level parameters and the header of a
drawing as tools/stages/make_stages.py reads it. Standard library only."""

PARAM_KEYS = ("gravity", "jump", "damage", "accel", "maxspeed", "fall", "drain")


def with_changes(normal, changes):
    """The composer's normal parameters with one stage's changes."""
    p = dict(normal)
    p.update(changes)
    return p


def drawing_text(number, name, notes, about, params, composer, rows):
    """A whole stage drawing: the notes (the first on the "; Stage N:" line),
    the about line README's stage table shows, which composer drew it, the
    header and the layout rows."""
    out = [f"; Stage {number}: " + notes[0]]
    out += ["; " + line for line in notes[1:]]
    out.append(f"; about: {about}")
    out.append(f"; Drawn by tools/stages/{composer}: change the stage there.")
    out.append(f"name: Stage {number} {name}")
    for key in PARAM_KEYS:
        out.append(f"{key}: {params[key]}")
    out.append("layout:")
    out += rows
    return "\n".join(out) + "\n"
