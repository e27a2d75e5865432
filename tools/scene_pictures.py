"""The pictures the game shows on its controls that are renderings of the town: the logo
scene's five and the café and medical scenes' shots. Each is drawn by tools/make_pictures.sh
through the game's own window: it starts a story, hides the on-screen controls, shows the
picture sets (props seen only in these pictures) and switches on the picture's camera, made
here, which shows no names. A row per picture: its file (of pictures/), the place it is taken
in (a camera zone's name or a room's camera index), the eye and the point looked at (x, y, z
from the place's centre), and the picture's size in pixels (the control it fills has its shape).
"""
from scene_build import comp, obj
from scene_story import aimed

LOGO = (600, 400)
INSET = (600, 440)
FULL = (640, 360)

# Dudi's table and his cup, shown in the world once the café's scene has played: its pictures show
# that scene.
CAFE_SCENE = ["dudiTable", "dudiCoffee"]

PICTURES = [
    ("logo1.png", "col2", (-2.5, 2.4, -4.5), (2.0, 1.1, 2.0), LOGO, []),       # Lbig's street, where it begins
    ("logo2.png", "col9", (0.0, 24.0, -30.0), (0.0, 0.0, 6.0), LOGO, []),      # the town from above
    ("logo3.png", "col15", (1.5, 2.0, -6.0), (-2.0, 1.1, -2.0), LOGO, []),     # Pman in his street
    ("logo4.png", 26, (0.0, 2.6, -5.5), (0.0, 0.9, 1.5), LOGO, CAFE_SCENE),    # the café: Fre and Dudi
    ("logo5.png", "col17", (-1.5, 2.2, -4.0), (2.0, 1.1, 2.0), LOGO, []),      # Nazm by the cinema
    ("cafe_room.png", 26, (0.0, 2.6, -7.5), (0.0, 0.9, 2.0), FULL, CAFE_SCENE),
    ("cafe_dudi.png", 26, (0.2, 1.8, -1.9), (-2.5, 0.9, 1.3), INSET, CAFE_SCENE),
    ("cafe_clock.png", 26, (2.6, 1.7, 1.4), (2.6, 1.9, 4.7), INSET, CAFE_SCENE),
    ("cafe_door.png", 26, (0.8, 1.8, -0.8), (-3.0, 1.2, 2.6), INSET, CAFE_SCENE),
    ("medical_patient.png", 22, (0.4, 1.9, 0.4), (2.6, 0.6, 2.8), FULL, []),
    ("medical_doctor.png", 22, (-0.8, 1.8, -1.8), (-2.0, 1.2, 1.2), FULL, []),
]

# Props of the picture sets, seen only in the pictures: the patient on the examination couch
# (the medical room's furniture, scene_cutscenes.DOC_COUCH_AT), lying along it.
SET_PROPS = [
    ("setPatient", 22, (2.6, 0.85, 2.8), [90, 0, 0], "capsule", [0.6, 1.6, 0.6], "body"),
]
SETS = "pictureSets"


def camera_name(file):
    return "pictureCam_" + file.rsplit(".", 1)[0]


def add_sets(s, town):
    """The picture sets: a group kept hidden in play, with a camera per picture (above every
    other camera once it is on) and the props seen only in the pictures."""
    t = town["spots"]
    sets = s.add(obj(SETS, active=False))
    for file, place, eye, look, _, _ in PICTURES:
        x, z = t.centre(place)
        pose = aimed([x + eye[0], eye[1], z + eye[2]], [x + look[0], look[1], z + look[2]])
        s.add(obj(camera_name(file), comp("Camera", main=False, depth=9, fov=55, names=False), **pose,
                  active=False), sets)
    for name, place, at, rotation, shape, size, material in SET_PROPS:
        x, z = t.centre(place)
        s.add(obj(name, comp("Renderer", shape=shape, size=size, materials=[material]),
                  position=[x + at[0], at[1], z + at[2]], rotation=rotation), sets)
    return sets["name"]
