# The mini-game kit's HUD pieces, written once as templates under content/Kit/ and placed in a
# kind's display by reference: the revive offer, the touch pad with its stick, the seconds clock,
# a tutorial hint and the light cycle's signs. A copy changes its texts through overrides.
from house import *

# References inside a template file resolve within it: the offer's buttons call the offer, and the
# offer finds the level it sits under.
REVIVE=node("Revive",[stretch(),group(0,False),{"type":"ReviveOffer","btnRevive":"#btnRevive","btnSkip":"#btnSkip"}],[
    node("Dim",[stretch(),img("white",[0,0,0,0.6],True)]),
    label("Title","SECOND CHANCE?",rt((0.5,0.5),(0.5,0.5),(0,300),(1040,160)),88,YELLOW,outline=8),
    button("ReviveButton","btnRevive",rt((0.5,0.5),(0.5,0.5),(0,40),(700,190)),GREEN,"REVIVE",
           [call("#revive","ReviveOffer","WatchAdsRevive")],WHITE,84,icon="video"),
    button("SkipButton","btnSkip",rt((0.5,0.5),(0.5,0.5),(0,-200),(520,120)),[1,1,1,0.2],"NO THANKS",
           [call("#revive","ReviveOffer","SkipRevive")],WHITE,56,active=False)],id_="revive")

# The stick only draws: the pad under it takes the touches and tells it where the finger is.
TOUCH_PAD=node("TouchPad",[stretch(),img("white",[0,0,0,0],True),{"type":"TouchPad","joystick":"#stick"}],[
    node("Stick",[stretch(),group(1,False),{"type":"FloatingJoystick","radius":120}],id_="stick")],id_="touchPad")

CLOCK=node("Clock",[rt((0,1),(0,1),(185,-150),(290,130)),txt("00:00",88,WHITE,outline=7),{"type":"UIBlink"}])

HINT=node("Hint",[rt((0.5,0),(0.5,0),(0,780),(1000,240)),{"type":"UIPulse","scale":1.05}],[
    label("Label","",rt((0.5,1),(0.5,1),(0,-60),(1000,120)),100,WHITE,outline=8),
    label("Sub","",rt((0.5,0),(0.5,0),(0,40),(1000,80)),58,YELLOW,outline=5)])

# The doll's light cycle as both red light kinds show it: GO! (its plate flashes while she turns to
# watch), STOP! over a red tint, and the bar of the spell's time.
def _sign(name, color, text, tint):
    return node(name,[stretch()],
        ([node("Tint",[stretch(),img("gradient_v",tint)])] if tint else [])+[
        node("Plate",[rt((0.5,1),(0.5,1),(90,-150),(540,190)),img("pill",color)]+([] if tint else [{"type":"UIBlink","period":0.12,"low":0.25}]),[
            node("Text",[stretch(),txt(text,112,WHITE,outline=8)])])],active=False)
LIGHTS=node("Lights",[stretch()],[
    _sign("Go",GREEN,"GO!",None),
    _sign("Stop",RED,"STOP!",[0.95,0.1,0.12,0.35]),
    node("LightBar",[rt((0.5,1),(0.5,1),(90,-272),(520,30)),img("pill",[0.16,0.12,0.22,0.45]),{"type":"UIProgress","fill":"#lightFill"}],[
        node("Fill",[rt((0,0),(1,1),(0,0),(-12,-12)),img("pill",YELLOW,fillMethod="Horizontal",fillAmount=1)],id_="lightFill")])])

def prefabs():
    return {"Kit/Revive.json":REVIVE,"Kit/TouchPad.json":TOUCH_PAD,"Kit/Clock.json":CLOCK,"Kit/Hint.json":HINT,"Kit/Lights.json":LIGHTS}

def use(prefab, name, id_=None, overrides=None):
    n={"prefab":"Kit/"+prefab,"name":name}
    if id_: n["id"]=id_
    if overrides: n["overrides"]=overrides
    return n
def text_of(path, text):
    return {"path":path,"component":"Text","fields":{"text":text}}

def revive(id_, title=None):
    return use("Revive","Revive",id_,[text_of("Title",title)] if title else None)
def touch_pad(id_):
    return use("TouchPad","TouchPad",id_)
def lights():
    return use("Lights","Lights")
def clock(id_):
    return use("Clock","Clock",id_)
def hint(name, id_, text, sub=""):
    return use("Hint",name,id_,[text_of("Label",text),text_of("Sub",sub)])
