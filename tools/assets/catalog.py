"""Every asset by name: each module of pieces offers a table ASSETS of name -> function that
builds its Model; names are unique across them."""
import houses
import props
import rooms
import people


def assets():
    table = {}
    for module in (houses, people, props, rooms):
        for name, build in module.ASSETS.items():
            if name in table:
                raise ValueError(f"two assets are named '{name}'")
            table[name] = build
    return table
