# Writes the game's scene files (content/scenes/Splash.json, Game.json), the first level templates
# (content/StageLevel/Level_1..3.json) and the banknote prop. The JSON files are what the game
# reads; this script is where their layout is edited: change it and run `python3 tools/make_scenes.py`.
import json, os
ROOT=os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEAL="#2EB2A0"; PINK="#F55A8C"; YELLOW="#FFCD46"; DARK="#3C3246"; WHITE="#FFFFFF"; RED="#FF4D6D"; GREEN="#4CC96B"
OUT=[0.16,0.12,0.22,0.85]
def rt(amin=(0.5,0.5), amax=None, pos=(0,0), size=(100,100), pivot=(0.5,0.5)):
    return {"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax or amin),"anchoredPosition":list(pos),"sizeDelta":list(size),"pivot":list(pivot)}
def stretch(): return rt((0,0),(1,1),(0,0),(0,0))
def node(name, comps, children=None, id_=None, active=True):
    n={"name":name,"components":comps}
    if id_: n["id"]=id_
    if children: n["children"]=children
    if not active: n["active"]=False
    return n
def img(sprite="white", color=WHITE, ray=False, **kw):
    c={"type":"Image","sprite":sprite,"color":color,"raycastTarget":ray}; c.update(kw); return c
def txt(text, size=60, color=WHITE, align="MiddleCenter", outline=4, **kw):
    c={"type":"Text","text":text,"fontSize":size,"color":color,"alignment":align,"raycastTarget":False}
    if outline: c["outlineColor"]=OUT; c["outlineWidth"]=outline
    c.update(kw); return c
def group(alpha=1, on=None):
    on = alpha>0 if on is None else on
    return {"type":"CanvasGroup","alpha":alpha,"interactable":on,"blocksRaycasts":on}
def label(name, text, r, size=60, color=WHITE, id_=None, **kw):
    return node(name,[r,txt(text,size,color,**kw)],id_=id_)
def button(name, id_, r, color, text, calls, textColor=WHITE, size=70, icon=None, active=True, sprite="pill", extra=None):
    kids=[]
    if icon:
        kids.append(node("Icon",[rt((0,0.5),(0,0.5),(95,0),(90,90)),img(icon,textColor)]))
        kids.append(node("Label",[rt((0,0),(1,1),(50,0),(-100,0)),txt(text,size,textColor,outline=0 if textColor!=WHITE else 4)]))
    else:
        kids.append(node("Label",[rt((0,0),(1,1),(0,0),(-40,0)),txt(text,size,textColor,outline=0 if textColor!=WHITE else 4)]))
    comps=[r,img(sprite,color,True),{"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":calls},{"type":"UIButton"}]
    if extra: comps+=extra
    return node(name,comps,kids,id_=id_,active=active)
def call(target, comp, method, arg=None):
    c={"target":target,"component":comp,"method":method}
    if arg is not None: c["arg"]=arg
    return c
def canvas(order):
    return [{"type":"Canvas","sortingOrder":order},{"type":"CanvasScaler","referenceResolution":[1080,1920],"matchWidthOrHeight":0}]

# ---------------- Game scene UI ----------------
home = node("StartUI",[stretch(),group(1)],[
    node("ShopButton",[rt((0,1),(0,1),(120,-130),(150,150)),img("circle",WHITE,True),{"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":[call("#shop","Shop","Show")]},{"type":"UIButton"}],[
        node("Icon",[rt(size=(86,86)),img("star",PINK)]),
        node("NewMark",[rt((1,1),(1,1),(-18,-18),(48,48)),img("circle",RED)],id_="shopNoti",active=False)],id_="shopButton"),
    node("CoinPill",[rt((1,1),(1,1),(-200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.45])],[
        node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
        node("Coin",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0)],id_="txtCoin")]),
    node("LevelBar",[rt((0.5,1),(0.5,1),(0,-330),(700,56)),img("pill",[1,1,1,0.55]),{"type":"UIProgress","fill":"#levelFill"}],[
        node("Fill",[rt((0,0),(1,1),(0,0),(-16,-16)),img("pill",TEAL,fillMethod="Horizontal",fillAmount=0)],id_="levelFill"),
        node("CurrentBadge",[rt((0,0.5),(0,0.5),(0,0),(140,140)),img("circle",YELLOW)],[
            node("Current",[stretch(),txt("1",70,DARK,outline=0)],id_="txtLevelCurrent")]),
        node("NextBadge",[rt((1,0.5),(1,0.5),(0,0),(140,140)),img("circle",WHITE)],[
            node("Next",[stretch(),txt("2",70,DARK,outline=0)],id_="txtLevelNext")])],id_="levelBar"),
    node("TapToStart",[rt((0.5,0),(0.5,0),(0,400),(1000,200)),{"type":"UIPulse"}],[
        node("Hand",[rt((0.5,1),(0.5,1),(0,40),(120,120)),img("play",WHITE)]),
        label("Label","TAP TO START",rt((0,0),(1,1),(0,-40),(0,-80)),96)],id_="tapToStart",active=False),
],id_="startUI")
ingame = node("InGameUI",[stretch(),group(0)],[],id_="inGameUI")
banner = node("SeasonBanner",[stretch(),group(0)],[
    node("Pill",[rt((0.5,0.64),(0.5,0.64),(0,0),(860,230)),img("pill",PINK)],[
        node("Text",[stretch(),txt("Season 1",120,WHITE,outline=6)],id_="txtDayN")])],id_="dayN",active=False)
blood = node("BloodAlert",[stretch(),img("gradient_v",[0.9,0.08,0.15,0.45])],id_="bloodAlert",active=False)
result_cover = node("ResultCover",[stretch(),img("white",[0,0,0,0])],id_="resultCover")
result_label = node("ResultLabel",[stretch()],[
    node("Win",[rt((0.5,0.76),(0.5,0.76),(0,0),(1000,220)),group(0,False)],[
        node("Text",[stretch(),txt("LEVEL COMPLETE",118,YELLOW,outline=8)])],id_="resultWin"),
    node("Fail",[rt((0.5,0.76),(0.5,0.76),(0,0),(1000,220)),group(0,False)],[
        node("Text",[stretch(),txt("ELIMINATED",130,RED,outline=8)])],id_="resultFail"),
    node("LevelName",[rt((0.5,0.76),(0.5,0.76),(0,-150),(1000,100)),txt("",64,WHITE)],id_="txtLevelName")],id_="resultLabel",active=False)
result_buttons = node("ResultButtons",[stretch(),group(0)],[
    button("Next","btnNext",rt((0.5,0),(0.5,0),(0,560),(640,180)),YELLOW,"NEXT",[call("#stage","StageController","Next")],DARK,80),
    button("Replay","btnReplay",rt((0.5,0),(0.5,0),(0,560),(640,180)),YELLOW,"REPLAY",[call("#stage","StageController","Restart")],DARK,80),
    button("NextByAds","btnNextByAds",rt((0.5,0),(0.5,0),(0,340),(640,150)),TEAL,"SKIP LEVEL",[call("#stage","StageController","OnLevelSkip")],WHITE,64,icon="video"),
],id_="resultButtons")
stars=[button("Star%d"%(i+1),"star%d"%(i+1),rt((0.5,0.5),(0.5,0.5),((i-2)*150,-40),(130,130)),YELLOW,"",[call("#rateUI","UIRateUs","OnStarChosen",i+1)],sprite="star") for i in range(5)]
for s in stars: s["children"]=[]
rate = node("RateUs",[stretch(),group(0,False),{"type":"UIRateUs","canvas":"#rateUI","content":"#rateContent","txtSay":"#txtSay","stars":["#star%d"%(i+1) for i in range(5)]}],[
    node("Dim",[stretch(),img("white",[0,0,0,0.6],True)]),
    node("Content",[rt((0.5,0.5),(0.5,0.5),(0,0),(920,640)),img("rounded",WHITE,True)],[
        node("Title",[rt((0.5,1),(0.5,1),(0,-120),(820,180)),txt("Enjoying the game?\nRate us!",64,DARK,outline=0)],id_="txtSay"),
        node("Stars",[rt((0.5,0.5),(0.5,0.5),(0,-60),(800,160))],stars)],id_="rateContent")],id_="rateUI",active=False)
cover = node("Cover",[stretch(),img("white",[0.24,0.2,0.3,1],True)],id_="cover")
touch = node("TouchSurface",[stretch(),img("white",[0,0,0,0],True),{"type":"TouchController"}],id_="touchSurface",active=False)
gameui = node("GameUI",canvas(0)+[{"type":"GameUIController","canvasScalers":["#gameUI","#shop","#skinOptionsUI"],
  "cover":"#cover","dayN":"#dayN","txtDayN":"#txtDayN","bloodAlert":"#bloodAlert","rateUI":"#rateUI",
  "tapToStart":"#tapToStart","shopNoti":"#shopNoti","startUI":"#startUI","levelFillProgress":"#levelBar",
  "txtLevelCurrent":"#txtLevelCurrent","txtLevelNext":"#txtLevelNext","txtCoin":"#txtCoin","inGameUI":"#inGameUI",
  "resultCover":"#resultCover","resultLabel":"#resultLabel","resultButtons":"#resultButtons","btnNext":"#btnNext",
  "btnNextByAds":"#btnNextByAds","btnReplay":"#btnReplay","resultWin":"#resultWin","resultFail":"#resultFail",
  "txtLevelName":"#txtLevelName","touchSurface":"#touchSurface"}],
  [touch,home,ingame,banner,blood,result_cover,result_label,result_buttons,rate,cover],id_="gameUI")

# ---------------- reward room ----------------
def box(name,pos,scale,mat,euler=(0,0,0),shadow=False,mesh="Cube",id_=None,solid=False):
    n={"name":name,"position":list(pos),"scale":list(scale),"euler":list(euler),"components":[{"type":"MeshRenderer","mesh":mesh,"material":mat,"blobShadow":shadow}]}
    if solid: n["components"].append({"type":"BoxCollider"})
    if id_: n["id"]=id_
    return n
reward_ui = node("UI",canvas(1)+[{"type":"UIRewardRoom","txtTotal":"#txtTotal","txtEarn":"#txtEarn","txtEarnX":"#txtEarnX","canvas":"#rewardButtons"}],[
    node("Card",[rt((0,1),(1,1),(0,60),(-40,820),(0.5,1)),img("rounded",[0.22,0.17,0.32,1])]),
    node("CoinPill",[rt((1,1),(1,1),(-200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.45])],[
        node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
        node("Total",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0)],id_="txtTotal")]),
    label("Title","REWARD",rt((0.5,1),(0.5,1),(0,-330),(900,140)),110,YELLOW,outline=8),
    node("EarnRow",[rt((0.5,1),(0.5,1),(0,-500),(700,170))],[
        node("CoinIcon",[rt((0,0.5),(0,0.5),(120,0),(140,140)),img("coin")]),
        node("Earn",[rt((0,0),(1,1),(90,0),(-180,0)),txt("0",150,WHITE,"MiddleCenter",outline=8)],id_="txtEarn")]),
    node("Buttons",[stretch(),group(0)],[
        button("EarnX","btnEarnX",rt((0.5,0),(0.5,0),(0,560),(720,190)),GREEN,"",[call("#stage","StageController","WatchAdsEarnX")],WHITE,80,icon="video",
               extra=[]),
        button("Take","btnTake",rt((0.5,0),(0.5,0),(0,340),(520,120)),[1,1,1,0.2],"NO, THANKS",[call("#stage","StageController","Next")],WHITE,56)],id_="rewardButtons")],id_="uiReward")
# put x5 text into the EarnX button label: "x5  2000" using txtEarnX
reward_ui["children"][4]["children"][0]["children"][1]=node("Label",[rt((0,0),(1,1),(50,0),(-100,0)),txt("0",80,WHITE)],id_="txtEarnX")
reward_ui["children"][4]["children"][0]["children"].append(node("X5",[rt((1,1),(1,1),(-10,10),(150,90)),img("pill",PINK)],[node("T",[stretch(),txt("x5",56,WHITE,outline=0)])]))
room = {"name":"RewardRoom","id":"rewardRoom","active":False,"position":[0,-100,0],
  "components":[{"type":"RewardRoom","banknote":"Props/Banknote","moneyOut":"#moneyOut","cam":"#rewardCam","ui":"#uiReward"}],
  "children":[box("Floor",(0,-1.5,0),(30,3,30),"Floor",solid=True),box("Pedestal",(0,0.4,4),(4,0.8,4),"Pink",shadow=True,solid=True),
    box("Chest",(0,1.3,4),(2,1,1.4),"Yellow",solid=True),box("BackWall",(0,5,12),(30,12,1),"Dark",solid=True),
    {"name":"MoneyOut","id":"moneyOut","position":[0,9,3]},{"name":"Cam","id":"rewardCam","position":[0,6,-9],"euler":[22,0,0]},reward_ui]}
death = {"name":"DeathGround","id":"deathGround","active":False,"position":[0,-200,0],"components":[{"type":"DeathGround","camPlaceholder":"#deathCam","groundMesh":"#deathFloor","backgroundSpeed":[0,2]}],
  "children":[box("Floor",(0,-0.5,0),(40,1,40),"DeathFloor",id_="deathFloor"),{"name":"Cam","id":"deathCam","position":[0,7,-10],"euler":[30,0,0]}]}

def make_catalogue():
    spec=[(0,0,0,0),(1,0,500,0),(2,1,2,0),(3,2,5,0),(4,0,1000,2),(5,1,3,3),(6,2,10,0),(7,0,1500,4),
          (8,1,4,5),(9,2,15,0),(10,0,2500,6),(11,2,20,0)]
    names=["Teal Tracksuit","Pink Guard","Striped Shirt","Denim Runner","Golden Jacket","Camo Scout","Red Hoodie",
           "Panda Suit","Ninja Wrap","Astronaut","Royal Robe","Skeleton Suit"]
    skins=[{"ID":i,"Type":0,"AvatarSprite":"skin_%02d"%i,"UnlockBy":u,"ValueInCoin":0,"LevelLimit":l,"UCTotal":t,"UCDesc":n}
           for (i,u,t,l),n in zip(spec,names)]
    hspec=[(0,0,0,0),(1,0,300,0),(2,1,1,0),(3,2,4,0),(4,0,800,2),(5,1,2,3),(6,2,8,0),(7,0,2000,5)]
    hnames=["No Headset","Cat Ears","Bunny Ears","Party Hat","Crown","Headphones","Viking Helmet","Halo"]
    heads=[{"ID":i,"Type":1,"AvatarSprite":"headset_%02d"%i,"UnlockBy":u,"ValueInCoin":0,"LevelLimit":l,"UCTotal":t,"UCDesc":n}
           for (i,u,t,l),n in zip(hspec,hnames)]
    return {"name":"Catalogue","components":[{"type":"AssetController",
      "ListSkinSprites":["skin_%02d"%i for i in range(12)],"ListHeadsetSprites":["headset_%02d"%i for i in range(8)],
      "ListSkinItemData":skins,"ListHeadsetItemData":heads}]}

# ---------------- shop and starting-skin offer ----------------
# Both screens leave the middle of the screen open: their preview models stand in front of the
# game camera (children of it), so they show through wherever the UI draws nothing.
CARD=[0.30,0.25,0.40,1]
def card_button(name,id_,color,icon,textId,textColor):
    kids=[node("Label",[rt((0,0),(1,1),(30,0),(-70,0)),txt("0",46,textColor,outline=0)],id_=textId)] if textId else \
         [node("Label",[stretch(),txt("USE",50,textColor,outline=0)])]
    if icon: kids.insert(0,node("Icon",[rt((0,0.5),(0,0.5),(50,0),(64,64)),img(icon,textColor if icon!="coin" else WHITE)]))
    return node(name,[rt((0.5,0),(0.5,0),(0,62),(250,92)),img("pill",color,True),group(1),{"type":"Button","pressedScale":0.95,"pressedColor":WHITE}],kids,id_=id_)
shop_card=node("CardTemplate",[rt(size=(300,330)),img("rounded",CARD,True),{"type":"Button","pressedScale":0.97,"pressedColor":WHITE},
    {"type":"ShopItem","avatar":"#cardAvatar","btnWatchAds":"#cardVideo","btnUse":"#cardUse","select":"#cardSelect","txtUC":"#cardUC",
     "btnPurchase":"#cardBuy","btnPurchaseCanvasGroup":"#cardBuy","txtCost":"#cardCost","txtUnlockAtLevel":"#cardLevel","txtName":"#cardName","shop":"#shop"}],[
    node("Select",[stretch(),img("rounded",YELLOW)],[node("Inner",[rt((0,0),(1,1),(0,0),(-20,-20)),img("rounded",CARD)])],id_="cardSelect",active=False),
    node("Avatar",[rt((0.5,1),(0.5,1),(0,-95),(130,130)),img("circle")],id_="cardAvatar"),
    node("Name",[rt((0.5,1),(0.5,1),(0,-186),(290,46)),txt("",34,WHITE,outline=0)],id_="cardName"),
    node("UnlockAtLevel",[rt((0.5,0),(0.5,0),(0,62),(280,110)),txt("",38,WHITE,outline=0,lineSpacing=0.9)],id_="cardLevel",active=False),
    card_button("Buy","cardBuy",YELLOW,"coin","cardCost",DARK),
    card_button("Video","cardVideo",GREEN,"video","cardUC",WHITE),
    card_button("Use","cardUse",TEAL,None,None,WHITE)],id_="shopCard",active=False)
def shop_page(i):
    return node("Page%d"%i,[rt((0,0),(1,1),(0,-80),(0,-160)),img("white",[0,0,0,0],True),{"type":"Mask","showMaskGraphic":False},
                            {"type":"ScrollRect","content":"#shopGrid%d"%i,"horizontal":True,"vertical":False}],[
        node("Grid",[rt((0,0),(0,1),(0,0),(0,0),(0,0.5)),{"type":"GridLayout","cellSize":[300,330],"spacing":[24,24],
            "paddingLeft":30,"paddingRight":30,"paddingTop":20,"paddingBottom":20,"constraint":2,"constraintCount":2,"fitContent":True}],id_="shopGrid%d"%i)],
        id_="shopPage%d"%i,active=(i==0))
def shop_tab(i,text,x):
    return node("Tab%d"%i,[rt((0.5,1),(0.5,1),(x,-80),(440,120)),img("pill",PINK if i else TEAL,True),group(1),
        {"type":"Button","pressedScale":0.95,"pressedColor":WHITE,"onClick":[call("#shop","Shop","OnTabSelect",i)]},{"type":"UIButton"}],
        [node("Label",[stretch(),txt(text,60,WHITE)])],id_="shopTab%d"%i)
shop_ui = node("ShopUI",canvas(2)+[{"type":"Shop","itemTemplate":"#shopCard","canvasGroup":"#shopScreen",
    "grids":["#shopGrid0","#shopGrid1"],"scrolls":["#shopPage0","#shopPage1"],"tabCanvasGroups":["#shopTab0","#shopTab1"],
    "tabContents":["#shopPage0","#shopPage1"],"manequine":"#shopPreview","eConfetti":"#shopConfetti","txtCoin":"#shopTxtCoin","sfxNewAsset":"win"}],[node("Screen",[stretch(),group(0,False)],[
    node("Blocker",[stretch(),img("gradient_v",[0.24,0.2,0.3,0.35],True)]),
    node("TopBar",[rt((0,1),(1,1),(0,0),(0,430),(0.5,1)),img("white",[0.24,0.2,0.3,1])],[
        label("Title","SHOP",rt((0.5,0),(0.5,0),(0,110),(600,170)),120,YELLOW,outline=8),
        node("CoinPill",[rt((0,1),(0,1),(200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.6])],[
            node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
            node("Coin",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0)],id_="shopTxtCoin")]),
        node("ShopClose",[rt((1,1),(1,1),(-120,-130),(140,140)),img("circle",RED,True),
            {"type":"Button","pressedScale":0.92,"pressedColor":WHITE,"onClick":[call("#shop","Shop","Hide")]},{"type":"UIButton"}],
            [node("Icon",[rt(size=(70,70)),img("cross",WHITE)])],id_="shopClose")]),
    node("Panel",[rt((0,0),(1,0),(0,0),(0,900),(0.5,0)),img("rounded",[0.24,0.2,0.3,1],True)],[
        shop_tab(0,"HEADSETS",-235),shop_tab(1,"SKINS",235),shop_page(0),shop_page(1)],id_="shopPanel"),
    shop_card],id_="shopScreen",active=False)],id_="shop")
def offer_slot(i):
    return node("Slot%d"%i,[rt((0.5,0.45),(0.5,0.45),((i-1)*340,0),(320,720)),img("white",[0,0,0,0],True),
        {"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":[call("#skinOptions","SkinOptions","OnOptionSelected",i)]}],
        [node("Tag",[rt((0.5,0),(0.5,0),(0,-10),(260,90)),img("pill",[0.16,0.12,0.22,0.7])],
            [node("Icon",[rt(size=(60,60)),img("video" if i else "check",GREEN if i else YELLOW)])])],id_="offerSlot%d"%i)
offer_ui = node("SkinOptionsUI",canvas(3),[
    node("Offer",[stretch(),{"type":"SkinOptions","options":["#offerSlot0","#offerSlot1","#offerSlot2"],"selected":"#offerFrame",
        "clacs":["#offerModel0","#offerModel1","#offerModel2"]}],[
        node("Band",[rt((0,1),(1,1),(0,0),(0,460),(0.5,1)),img("white",[0.24,0.2,0.3,1],True)]),
        node("Fade",[rt((0,1),(1,1),(0,-460),(0,200),(0.5,1)),img("gradient_v",[0.24,0.2,0.3,0.97])]),
        label("Title","PICK YOUR LOOK",rt((0.5,1),(0.5,1),(0,-250),(1000,150)),96,YELLOW,outline=8),
        node("Frame",[rt((0.5,0.45),(0.5,0.45),(0,0),(320,720)),img("rounded",[1,0.8,0.27,0.3])],id_="offerFrame",active=False),
        offer_slot(0),offer_slot(1),offer_slot(2),
        button("Confirm","offerConfirm",rt((0.5,0),(0.5,0),(0,260),(640,170)),YELLOW,"START",[call("#skinOptions","SkinOptions","OnButtonSelect")],DARK,80)],
        id_="skinOptions",active=False)],id_="skinOptionsUI")
# Previews stand 5 m in front of the game camera, turned to face it; the offer's three sit where its slots are.
def preview(name,id_,pos,scale=1.0,kids=None):
    return {"name":name,"id":id_,"active":False,"position":list(pos),"euler":[0,180,0],"scale":[scale]*3,
            "components":[{"type":"CharacterModel","skin":0,"headset":0,"number":-1}],"children":kids or []}
previews=[preview("ShopPreview","shopPreview",(0,-0.15,5),0.85,[{"name":"Confetti","id":"shopConfetti","position":[0,0.6,0.4],
            "components":[{"type":"ParticleSystem","preset":"confetti","loop":False,"playOnAwake":False,
                           "startSpeed":[3,5.5],"startSize":[0.06,0.11],"startLifetime":[1.6,2.4]}]}])]+\
         [preview("OfferModel%d"%i,"offerModel%d"%i,((i-1)*0.98,-1.35,5),0.95) for i in range(3)]
catalogue=make_catalogue()
game={"objects":[catalogue,
  {"name":"Data","components":[{"type":"DataController"}]},
  {"name":"CameraRig","id":"rig","position":[0,10,-17],"euler":[24,0,0],
   "components":[{"type":"TransformFollow","Stickiness":0.2},{"type":"CameraController","followScript":"#rig","GameCamera":"#gameCamera","UICamera":"#uiCamera","Tail":"#tail"}],
   "children":[{"name":"GameCamera","id":"gameCamera","components":[{"type":"Camera","fieldOfView":55}],"children":previews},{"name":"UICamera","id":"uiCamera"},{"name":"Tail","id":"tail","position":[0,0,-2]}]},
  {"name":"Levels","components":[{"type":"LevelController"}]},
  gameui, shop_ui, offer_ui, room, death,
  {"name":"Stage","id":"stage","components":[{"type":"StageController","levelLimit":3,"useSavedLevel":True,"noStartScreen":False,
     "noSkinOptions":False,"dontShowNewDay":False,"sfxWin":"win","deathGround":"#deathGround","rewardRoom":"#rewardRoom",
     "uiReward":"#uiReward","skinOptions":"#skinOptions","numTotalGoals":1}]}]}
json.dump(game,open(ROOT+'/content/scenes/Game.json','w'),indent=1)

# ---------------- splash ----------------
splash={"objects":[
  {"name":"Persistent","components":[{"type":"DontDestroyController"},{"type":"GlobalController","ForTesting":False},
     {"type":"SoundController","SfxButton":"click","soundDistanceBase":1},{"type":"AnalyticsController"},{"type":"AttributionController"},
     {"type":"AdNetworkHost"},{"type":"AdsController","TimeShowAds":30},{"type":"AppOpenAdController"}]},
  {"name":"Camera","position":[0,2,-10],"components":[{"type":"Camera","fieldOfView":60,"clearWithSky":False,"backgroundColor":TEAL}]},
  node("SplashUI",canvas(0),[
    node("Background",[stretch(),img("gradient_v",[0.18,0.7,0.63,1])]),
    node("Shade",[stretch(),img("white",[0.24,0.2,0.3,0.25])]),
    node("Badge",[rt((0.5,0.62),(0.5,0.62),(0,260),(260,260)),img("circle",PINK)],[node("Icon",[rt(size=(130,130)),img("play",WHITE)])]),
    label("Title","RECESS\nRUN",rt((0.5,0.62),(0.5,0.62),(0,-40),(1000,340)),160,WHITE,outline=10,lineSpacing=0.9),
    label("Tagline","playground games, deadly rules",rt((0.5,0.62),(0.5,0.62),(0,-270),(1060,90)),50,YELLOW,outline=4),
    node("LoadingBar",[rt((0.5,0),(0.5,0),(0,300),(760,60)),img("pill",[1,1,1,0.3]),{"type":"UIProgress","fill":"#loadingFill"}],[
        node("Fill",[rt((0,0),(1,1),(0,0),(-14,-14)),img("pill",YELLOW,fillMethod="Horizontal",fillAmount=0)],id_="loadingFill")],id_="loadingBar"),
    label("Loading","LOADING...",rt((0.5,0),(0.5,0),(0,390),(760,80)),50,WHITE,outline=3)]),
  {"name":"Splash","components":[{"type":"SplashController","sceneToLoad":"Game","loadingBar":"#loadingBar","loadTime":6}]}]}
json.dump(splash,open(ROOT+'/content/scenes/Splash.json','w'),indent=1)

# ---------------- level templates ----------------
# Red light, green light: the crowd and the player start behind the line at z = 0, the finish is
# at z = 62 and the doll stands at the far end with her back to the field. Crates tagged
# "Obstacle" block her sight; extra rows come with the seasons. The middle lane stays clear, so a
# finger held still never runs the player into a crate.
def crate(name, x, z, mat, w=2.2, h=2.6, d=1.4):
    n=box(name,(x,h/2,z),(w,h,d),mat,shadow=True,solid=True)
    n["tag"]="Obstacle"
    return n
def red_light_hud():
    # The green plate flashes while the doll turns to watch: the last moment to let go.
    sign=lambda name,id_,color,text,tint: node(name,[stretch()],
        ([node("Tint",[stretch(),img("gradient_v",tint)])] if tint else [])+[
        node("Plate",[rt((0.5,1),(0.5,1),(90,-150),(540,190)),img("pill",color)]+([] if tint else [{"type":"UIBlink","period":0.12,"low":0.25}]),[
            node("Text",[stretch(),txt(text,112,WHITE,outline=8)])])],id_=id_,active=False)
    revive=node("Revive",[stretch(),group(0,False)],[
        node("Dim",[stretch(),img("white",[0,0,0,0.6],True)]),
        label("Title","SECOND CHANCE?",rt((0.5,0.5),(0.5,0.5),(0,300),(1040,160)),88,YELLOW,outline=8),
        button("ReviveButton","btnRevive",rt((0.5,0.5),(0.5,0.5),(0,40),(700,190)),GREEN,"REVIVE",
               [call("#level","RedLightGreenLight","WatchAdsRevive")],WHITE,84,icon="video"),
        button("SkipButton","btnSkipRevive",rt((0.5,0.5),(0.5,0.5),(0,-200),(520,120)),[1,1,1,0.2],"NO THANKS",
               [call("#level","RedLightGreenLight","SkipRevive")],WHITE,56,active=False)],id_="revive")
    return node("HUD",canvas(1)+[{"type":"UIRedLight","progress":"#lightBar","greenLight":"#signGo","redLight":"#signStop",
        "tut":["#hintHold"],"animClockBlinkin":"#txtClock","canvasScalers":["#hud"],"canvas":"#hud","canvasRevive":"#revive",
        "btnSkipRevive":"#btnSkipRevive","joystick":"#stick","txtClock":"#txtClock","game":"#level","touchPad":"#touchPad"}],[
        # The stick only draws: the pad above it takes the touches and tells it where the finger is.
        node("Stick",[stretch(),group(1,False),{"type":"FloatingJoystick","radius":120}],id_="stick"),
        node("TouchPad",[stretch(),img("white",[0,0,0,0],True)],id_="touchPad"),
        sign("Go","signGo",GREEN,"GO!",None),
        sign("Stop","signStop",RED,"STOP!",[0.95,0.1,0.12,0.35]),
        node("Clock",[rt((0,1),(0,1),(185,-150),(290,130)),txt("00:00",88,WHITE,outline=7),{"type":"UIBlink"}],id_="txtClock"),
        node("LightBar",[rt((0.5,1),(0.5,1),(90,-272),(520,30)),img("pill",[0.16,0.12,0.22,0.45]),{"type":"UIProgress","fill":"#lightFill"}],[
            node("Fill",[rt((0,0),(1,1),(0,0),(-12,-12)),img("pill",YELLOW,fillMethod="Horizontal",fillAmount=1)],id_="lightFill")],id_="lightBar"),
        node("HintHold",[rt((0.5,0),(0.5,0),(0,780),(1000,240)),{"type":"UIPulse","scale":1.05}],[
            label("Label","HOLD TO RUN",rt((0.5,1),(0.5,1),(0,-60),(1000,120)),100,WHITE,outline=8),
            label("Sub","let go when she turns!",rt((0.5,0),(0.5,0),(0,40),(1000,80)),58,YELLOW,outline=5)],id_="hintHold"),
        revive],id_="hud")
def field(n, season, name, sky, accent, tune):
    props=[box("Ground",(0,-0.5,40),(24,1,110),"Sand",solid=True),
           box("Stripe1",(0,0.01,10),(24,0.02,3),"SandDark"),box("Stripe2",(0,0.01,30),(24,0.02,3),"SandDark"),box("Stripe3",(0,0.01,50),(24,0.02,3),"SandDark"),
           box("StartLine",(0,0.03,2),(24,0.06,0.5),"White"),
           box("FinishLine",(0,0.03,62),(24,0.06,1.2),"FinishLine"),
           box("WallL",(-12.5,1.5,40),(1,3,110),"Wall",solid=True),box("WallR",(12.5,1.5,40),(1,3,110),"Wall",solid=True),
           box("WallBack",(0,1.5,-14.5),(26,3,1),"Wall",solid=True),
           box("BackWall",(0,4,90),(26,8,1),accent,solid=True),
           box("TreeTrunk",(-9,1,70),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop",(-9,3,70),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("TreeTrunk2",(9,1,74),(0.6,2,0.6),"Orange",mesh="Cylinder"),box("TreeTop2",(9,3,74),(3,3,3),"Grass",mesh="Sphere",shadow=True),
           box("FlagPoleL",(-11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagL",(-10.2,3.4,-6),(1.6,1,0.1),"Pink"),
           box("FlagPoleR",(11,2,-6),(0.3,4,0.3),"White",mesh="Cylinder"),box("FlagR",(10.2,3.4,-6),(1.6,1,0.1),"Teal")]
    props[0]["tag"]="Ground"
    props+=[crate("Crate%d"%k,x,z,m) for k,(x,z,m) in enumerate(tune["crates"])]
    props.append({"name":"Goal","tag":"Goal","position":[0,1.5,63.5],"scale":[24,3,3],"components":[{"type":"BoxCollider","isTrigger":True}]})
    props.append({"name":"Doll","id":"doll","position":[0,0,74],"components":[{"type":"DollModel","height":8.5},
        {"type":"Doll","eShoot":"#dollFlash","bullet":"#dollBullet","animDuration":tune["turn"],"sfxTurning":"turn","sfxShot":"shot"}]})
    guards=[]
    if os.path.exists(ROOT+'/content/Characters/Guard.json'):
        for k,x in enumerate((-5,5)):
            props.append({"prefab":"Characters/Guard","name":"Guard%d"%k,"id":"guard%d"%k,"position":[x,0,71],"euler":[0,180,0]})
            guards.append("#guard%d"%k)
    # A ring at the player's feet tells them apart from the crowd in the same tracksuit.
    props.append({"prefab":"Characters/Player","name":"Player","id":"player","position":[0,0,0],
                  "children":[box("Ring",(0,0.02,0),(1.2,0.01,1.2),"Yellow",mesh="Cylinder")]})
    # Template spots bunch up at the centre; the level scatters them across the field on set-up.
    crowd=[]
    for k in range(tune["crowd"]):
        x=((k%6)-2.5)*0.5; z=-0.6-(k//6)*0.5
        props.append({"prefab":"Characters/Contestant","name":"Contestant%d"%k,"id":"ai%d"%k,"position":[x,0,z]})
        crowd.append("#ai%d"%k)
    props.append({"name":"Confetti","id":"confetti","position":[0,3,66],"active":False,
                  "components":[{"type":"ParticleSystem","preset":"confetti","loop":False}]})
    rows=[node("SeasonRow%d"%k,[],[crate("Crate",x,z,m) for (x,z,m) in row],id_="seasonRow%d"%k,active=False) for k,row in enumerate(tune["rows"])]
    templates=node("Templates",[],[
        {"name":"Bullet","id":"dollBullet","active":False,"components":[
            {"type":"Rigidbody","mass":1,"useGravity":False},{"type":"SphereCollider","radius":0.15,"isTrigger":True},
            {"type":"Bullet","rigid":"#dollBullet","col":"#dollBullet","velocity":45,"selfDestroyTime":3}],
         "children":[box("Tracer",(0,0,0),(0.22,0.22,0.7),"Yellow",mesh="Sphere")]},
        {"name":"MuzzleFlash","id":"dollFlash","active":False,"components":[
            {"type":"ParticleSystem","preset":"muzzle"},{"type":"ParticleRecycler","e":"#dollFlash","duration":0.3}]}]+rows)
    t={"name":"Level_%d"%n,"id":"level","components":[{"type":"RedLightGreenLight","IsNewSeason":season,"GameType":0,
        "skybox":sky,"LevelName":name,"GameTitle":name,"GameField":"#field","eConfetti":"#confetti",
        "additionalLevelObjects":["#seasonRow%d"%k for k in range(len(rows))],
        "duration":tune["duration"],"camInitPlaceholder":"#camInit","camStartPlaceholder":"#camStart",
        "listAICharacters":crowd,"listGuards":guards,"playerCharacter":"#player","redLight":"#hud","doll":"#doll",
        "redTimeRange":tune["red"],"greenTimeRange":tune["green"],"sfxCountingGreen":"count_green","sfxCountingRed":"count_red"}],
       "children":[{"name":"GameField","id":"field","children":props},
                   {"name":"CamInit","id":"camInit","position":[0,10,-17],"euler":[24,0,0]},
                   {"name":"CamStart","id":"camStart","position":[0,6.5,-10],"euler":[14,0,0]},
                   templates, red_light_hud()]}
    json.dump(t,open(ROOT+'/content/StageLevel/Level_%d.json'%n,'w'),indent=1)
field(1,False,"Playground Dash","sky_day","Teal",{"duration":75,"crowd":20,"turn":{"min":0.7,"max":1.0},
      "red":{"min":2,"max":3.5},"green":{"min":3,"max":5},
      "crates":[(-5,20,"Teal"),(5,34,"Blue"),(-2,46,"Yellow")],
      "rows":[[(-7,27,"Pink"),(0,27,"Orange"),(7,27,"Pink")],[(-4,53,"Blue"),(4,53,"Blue")]]})
field(2,False,"Recess Bell","sky_noon","Blue",{"duration":70,"crowd":25,"turn":{"min":0.6,"max":0.9},
      "red":{"min":2.5,"max":4},"green":{"min":2.5,"max":4.5},
      "crates":[(-6,16,"Teal"),(3,24,"Yellow"),(-2,36,"Pink"),(7,42,"Blue"),(-7,52,"Orange")],
      "rows":[[(-3,30,"Teal"),(5,30,"Teal")],[(2,48,"Yellow"),(-9,20,"Yellow"),(9,56,"Yellow")]]})
field(3,True,"New Season","sky_dusk","Pink",{"duration":72,"crowd":30,"turn":{"min":0.5,"max":0.8},
      "red":{"min":2.5,"max":4},"green":{"min":3,"max":4.5},
      "crates":[(-7,14,"Blue"),(2,20,"Teal"),(7,28,"Yellow"),(-4,38,"Pink"),(4,46,"Orange"),(-2,55,"Blue")],
      "rows":[[(-8,33,"Teal"),(8,40,"Teal")],[(-2,26,"Pink"),(6,50,"Pink"),(-6,58,"Pink")]]})
json.dump({"name":"Banknote","scale":[0.7,0.03,0.35],"components":[{"type":"MeshRenderer","mesh":"Cube","material":"Money"},
    {"type":"BoxCollider","material":{"friction":0.6,"bounciness":0.05}},{"type":"Rigidbody","mass":1,"drag":1.5,"angularDrag":0.5}]},open(ROOT+'/content/Props/Banknote.json','w'),indent=1)
print("scenes written")
